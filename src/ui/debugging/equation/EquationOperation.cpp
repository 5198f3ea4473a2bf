/*
 * Edits one condition's operator and values and writes the edits through to the bound
 * CfgDBEquationSignal. SetCondition fills the operator list from the condition's mask, then loads
 * both values and marks those that do not fit the signal. User edits and SetOperationText meet in
 * OperationChanged, which shows or hides the second value, stores the operator and asks through
 * RangeOperationSelected whether another range is in use. List positions and operator numbers
 * differ, so operatorMap translates between them; an extra entry just past its end shows a stored
 * operator that is not offered.
 */
#include "ui/debugging/equation/EquationOperation.h"

#include "ui/debugging/equation/ValueWidget.h"

#include "foundation/widgets/LineEditWithContextMenu.h"
#include "foundation/messages/VelMsgBox.h"
#include "foundation/text/RadixValue.h"
#include "project/CfgDBEquationSignal.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {

// Operator numbers, not list positions: the two operators that show a second value.
constexpr int kInRange = 6;
constexpr int kOutOfRange = 7;

bool IsRange(int op)
{
    // The one-range rule covers more than the two operators with a second value: operator 5 counts
    // here, yet ShowOperator hides the second value for it.
    return op >= 2 && op <= 7;
}

// Control characters (a damaged file) named by their code, so that a reason shows them.
QString Printable(const QString &text)
{
    // A tab, code 9, is padded to four hex digits and comes out as "U+0009"; toUpper turns a
    // newline's "000a" into "000A".
    QString out;
    for (const QChar c : text)
        out += c.isPrint() ? QString(c)
                           : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return out;
}

QLabel *SignLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setContentsMargins(3, 0, 3, 0);
    return label;
}

} // namespace

EquationOperation::EquationOperation(QWidget *parent) : QWidget(parent)
{
    // The widgets must exist before they are connected, and the placeholder values are set while
    // no slot listens yet.
    BuildUi();
    HideSecondValue();
    connect(value1, &ValueWidget::ValueChanged, this, &EquationOperation::Value1Changed);
    connect(value1, &ValueWidget::RadixChanged, this, &EquationOperation::Value1RadixChanged);
    connect(value2, &ValueWidget::ValueChanged, this, &EquationOperation::Value2Changed);
    connect(value2, &ValueWidget::RadixChanged, this, &EquationOperation::Value2RadixChanged);
}

EquationOperation::~EquationOperation() = default;

void EquationOperation::BuildUi()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    operatorBox = new QComboBox(this);
    // Lets eventFilter draw the frame of a marked operator over the box's own painting.
    operatorBox->installEventFilter(this);
    label1 = SignLabel(this);
    value1 = new ValueWidget(this);
    label2 = SignLabel(this);
    label3 = SignLabel(this);
    value2 = new ValueWidget(this);
    // Placeholders until SetCondition loads real values: 16 bits in hex take 16 / 4 = 4 digits,
    // hence four X.
    for (ValueWidget *v : {value1, value2}) {
        v->SetWidth(16);
        v->Edit()->UpdateRadixMargin(QStringLiteral("hex"));
        v->SetValue(QStringLiteral("XXXX"));
    }
    layout->addWidget(operatorBox);
    layout->addWidget(label1);
    layout->addWidget(value1);
    layout->addWidget(label2);
    layout->addWidget(label3);
    layout->addWidget(value2);
    connect(operatorBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EquationOperation::OperationChanged);
}

void EquationOperation::HideSecondValue()
{
    label1->hide();
    label2->hide();
    label3->hide();
    value2->hide();
}

// The row then reads, from left to right, sign1, first value, join, sign2, second value, as in ">=
// 3 && <= 9".
void EquationOperation::ShowSecondValue(const QString &sign1, const QString &join, const QString &sign2)
{
    label1->setText(sign1);
    label2->setText(join);
    label3->setText(sign2);
    label1->show();
    label2->show();
    label3->show();
    value2->show();
}

void EquationOperation::ShowInRange()
{
    ShowSecondValue(QStringLiteral("<html>&ge;</html>"), QStringLiteral("&&"), QStringLiteral("<html>&le;</html>"));
}

void EquationOperation::ShowOutOfRange()
{
    // Both signs are strict, so the two bounds themselves count as inside the range.
    ShowSecondValue(QStringLiteral("<html>&lt;</html>"), QStringLiteral("||"), QStringLiteral("<html>&gt;</html>"));
}

// Bit i offers operator i, so the mask 0xC3 gives operatorMap {0, 1, 6, 7} and position 2 is
// operator 6. The signal is blocked because clearing and refilling the box moves its current
// index, and OperationChanged would store that passing choice in the condition. The clear also
// drops an unoffered entry, so its mark goes too.
void EquationOperation::SetOperationMask(quint32 mask)
{
    const QSignalBlocker block(operatorBox);
    operatorBox->clear();
    operatorMap.clear();
    operatorMark.clear();
    operatorBox->setToolTip(QString());
    const QStringList names = CfgDBEquationSignal::OperatorNames();
    QStringList texts;
    for (int i = 0; i < 8; ++i) {
        if (mask & (1u << i)) {
            operatorMap.append(i);
            texts.append(names.value(i));
        }
    }
    operatorBox->addItems(texts);
}

void EquationOperation::SetCondition(CfgDBEquationSignal *c)
{
    condition = c;
    if (c == nullptr)
        return;
    SetOperationMask(quint32(c->OperationMask()));
    // The position is -1 when the mask leaves the stored operator out. That case must not reach
    // OperationChanged, which would store operator 0 in its place.
    const int position = operatorMap.indexOf(c->Operation());
    {
        // With the signal blocked and OperationChanged called by hand below, it runs exactly once,
        // even if the wanted entry is already current and the box would send nothing.
        const QSignalBlocker block(operatorBox);
        operatorBox->setCurrentIndex(position);
    }
    if (position >= 0)
        OperationChanged(position);
    else
        ShowUnofferedOperator(c->Operation());

    const CfgDBProbe *probe = c->Probe();
    // Width 0 stands for a condition without a probe; FitStoredValue then has nothing to measure
    // against and leaves the values unmarked.
    const int width = probe ? probe->Width() : 0;
    value1->SetValue(c->Value1());
    value1->SetWidth(width);
    value1->SetRadix(c->Value1Radix(), false);
    value2->SetValue(c->Value2());
    value2->SetWidth(width);
    value2->SetRadix(c->Value2Radix(), false);
    FitStoredValue(0, width);
    FitStoredValue(1, width);
}

void EquationOperation::FitStoredValue(int which, int width)
{
    ValueWidget *editor = ValueEditor(which);
    const QString text = editor->Value();
    const QString radix = editor->Radix();
    QString bits;
    const int status = RadixValue::Bits(text, radix, width, bits);
    // The mark belongs to the value shown before, so it is cleared here for a good value as well
    // as for an unknown width.
    if (width < 1 || (status == RadixValue::Valid && !text.isEmpty())) {
        editor->Edit()->ClearRefusal();
        return;
    }
    if (text.isEmpty()) {
        // An empty text shows nothing of what the core gets (an unsigned decimal one is 0, not any
        // value): say it in the radix; bits the text does not give are X, which a decimal value
        // writes as its fill "X".
        QString core = which == 0 ? condition->Value1Binary() : condition->Value2Binary();
        // Missing high bits are filled on the left: with width 8, "101" becomes "XXXXX101". The
        // qMin keeps the count from going negative when the binary text is longer than the width.
        core = QString(width - qMin(width, core.size()), QLatin1Char('X')) + core;
        QString taken;
        if (RadixValue::Convert(core, QStringLiteral("bin"), radix, width, taken) != RadixValue::Valid)
            taken = QStringLiteral("X");
        editor->Edit()->ShowRefusal(tr("The stored value is empty: the trigger takes it as %1.").arg(taken));
        return;
    }
    // The condition keeps the text it was read with until the user edits the value, so that a
    // save writes back what was read; the editor only shows what the debug core gets.
    QString cut;
    // For a signal of 8 bits the hex text "1FF" has one bit too many and is shown as "FF". If the
    // cut itself fails, the text falls through to the last case.
    if (status == RadixValue::TooWide
        && RadixValue::FitToWidth(text, radix, width, cut) == RadixValue::Valid) {
        // A file written for a wider signal: the core gets the low bits.
        editor->SetValue(cut);
        editor->Edit()->ShowRefusal(
            tr("The value %1 does not fit the signal's %2 bits: cut to %3.").arg(text).arg(width).arg(cut));
        return;
    }
    // A text that does not read in its radix is shown as it is, with the editor's own reason.
    QString reason;
    // Called for its reason alone; Bits has already told that the text is not valid.
    RadixValue::Check(text, radix, width, false, &reason);
    editor->Edit()->ShowRefusal(tr("The stored value does not read as %1: %2")
                                    .arg(RadixValue::DisplayName(radix), Printable(reason)));
}

int EquationOperation::OperatorAt(int position) const
{
    // A position outside the map reads as operator 0. This includes the unoffered entry, so
    // IsRangeOperation is false while that entry is current, whatever operator it names.
    return operatorMap.value(position, 0);
}

bool EquationOperation::IsRangeOperation() const
{
    const int position = operatorBox->currentIndex();
    if (position < 0)
        return false;
    return IsRange(OperatorAt(position));
}

int EquationOperation::SetOperationText(const QString &text)
{
    // The loop runs over operatorMap, not over the box, so the text of an unoffered entry is not
    // matched and answers -1.
    for (int i = 0; i < operatorMap.size(); ++i) {
        if (operatorBox->itemText(i) != text)
            continue;
        // Changing the index runs OperationChanged before setCurrentIndex returns. A box already
        // at this entry sends no signal, so a condition that holds another operator is updated by
        // a direct call.
        if (operatorBox->currentIndex() != i)
            operatorBox->setCurrentIndex(i);
        else if (condition && condition->Operation() != OperatorAt(i))
            OperationChanged(i);
        // The range rule puts a refused operator back.
        return operatorBox->currentIndex() == i ? 0 : RangeRefused;
    }
    return -1;
}

QString EquationOperation::OperationText() const
{
    return operatorBox->currentText();
}

void EquationOperation::ShowOperator(int op)
{
    if (op == kInRange)
        ShowInRange();
    else if (op == kOutOfRange)
        ShowOutOfRange();
    else
        HideSecondValue();
}

void EquationOperation::ShowUnofferedOperator(int op)
{
    // A number without a name is shown as the number itself.
    const QString name = CfgDBEquationSignal::OperatorNames().value(op, QString::number(op));
    {
        // Adding or selecting the entry must not run OperationChanged, which would overwrite the
        // stored operator that this entry is meant to keep. The entry has to be the last one, at
        // position operatorMap.size(), because ClearOperatorMark and OffersOperation find it
        // there.
        const QSignalBlocker block(operatorBox);
        operatorBox->addItem(name);
        // Shown, not offered: the list does not let the user choose it.
        if (auto *model = qobject_cast<QStandardItemModel *>(operatorBox->model()))
            model->item(operatorBox->count() - 1)->setEnabled(false);
        operatorBox->setCurrentIndex(operatorBox->count() - 1);
    }
    ShowOperator(op);
    // Besides being the tooltip, a non-empty text is the flag that the extra entry exists;
    // eventFilter and ClearOperatorMark test it.
    operatorMark =
        tr("The stored operator \"%1\" is not offered for this signal; it stays until another is chosen.").arg(name);
    operatorBox->setToolTip(operatorMark);
    operatorBox->update();
}

void EquationOperation::ClearOperatorMark()
{
    if (operatorMark.isEmpty())
        return;
    {
        const QSignalBlocker block(operatorBox);
        // With four operators offered at positions 0 to 3, the extra entry is at 4. Removing the
        // last entry leaves the other positions, and so the new choice, as they were.
        operatorBox->removeItem(operatorMap.size());
    }
    operatorMark.clear();
    operatorBox->setToolTip(QString());
    operatorBox->update();
}

bool EquationOperation::eventFilter(QObject *watched, QEvent *event)
{
    // The list of a stored operator it does not offer gets the red frame of a marked value: the
    // box paints itself, then the frame goes on top.
    if (watched == operatorBox && event->type() == QEvent::Paint && !operatorMark.isEmpty()) {
        // Calling event() directly bypasses the event filters; sending the event again would come
        // back here without end. Returning true below keeps the box from painting a second time
        // over the frame.
        operatorBox->event(event);
        QPainter painter(operatorBox);
        painter.setPen(LineEditWithContextMenu::MarkColor());
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it
        // is shrunk by one to stay inside the box.
        painter.drawRect(operatorBox->rect().adjusted(0, 0, -1, -1));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Runs for a user's choice, for SetOperationText and for SetCondition. The operator is shown and
// stored first, and only then checked against the range rule, because whoever answers the check
// reads the operator from the box.
void EquationOperation::OperationChanged(int position)
{
    // The first entry is operator 0 only where the signal may use it: a bus of an OR equation
    // starts at "!=".
    int op = 0;
    if (position < 0) {
        HideSecondValue();
    } else {
        op = OperatorAt(position);
        ShowOperator(op);
        // A chosen operator replaces a stored one that was not offered.
        ClearOperatorMark();
    }
    if (condition)
        condition->SetOperation(op);

    if (IsRangeOperation()) {
        bool inUse = false;
        // The answer comes back through the reference, so a receiver must be connected directly;
        // with none connected, inUse stays false and the range is accepted.
        emit RangeOperationSelected(inUse);
        if (inUse) {
            VelMsgBox::critical(this, tr("Range Operation Error"),
                                tr("Capture units do not support concurrent range operators."),
                                QMessageBox::Ok);
            if (condition)
                condition->SetOperation(0);
            {
                // A refused range falls back to operator 0 without running this slot again. Where
                // the list does not hold operator 0, indexOf gives -1 and the box shows no
                // selection. SetOperationText recognises the refusal by the changed index.
                const QSignalBlocker block(operatorBox);
                operatorBox->setCurrentIndex(operatorMap.indexOf(0));
            }
            HideSecondValue();
        }
    }
}

ValueWidget *EquationOperation::ValueEditor(int which) const
{
    // Any other number has no editor; the callers then answer 0 or an empty text.
    return which == 0 ? value1 : which == 1 ? value2 : nullptr;
}

bool EquationOperation::OffersOperation(const QString &text, bool *range) const
{
    int position = operatorBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A stored operator shown but not offered is no choice.
    if (position >= operatorMap.size())
        position = -1;
    if (range)
        *range = position >= 0 && IsRange(OperatorAt(position));
    return position >= 0;
}

QStringList EquationOperation::OfferedOperations() const
{
    QStringList texts;
    for (int position = 0; position < operatorMap.size(); ++position)
        texts << operatorBox->itemText(position).trimmed();
    return texts;
}

int EquationOperation::ValueWidth(const ValueWidget *editor) const
{
    // The bound signal wins over the editor's own width, which is the placeholder 16 until a
    // condition is set.
    const CfgDBProbe *probe = condition ? condition->Probe() : nullptr;
    return probe ? probe->Width() : editor->Width();
}

int EquationOperation::CheckValue(int which, const QString &text, QString *reason) const
{
    const ValueWidget *editor = ValueEditor(which);
    if (editor == nullptr)
        return 0;
    // Checked in upper case because SetValue stores it that way; both must judge the same text.
    return RadixValue::Check(text.toUpper(), editor->Radix(), ValueWidth(editor), false, reason) == RadixValue::Valid
               ? 0
               : -1;
}

int EquationOperation::SetValue(int which, const QString &text)
{
    ValueWidget *editor = ValueEditor(which);
    if (editor == nullptr)
        return 0;
    if (CheckValue(which, text, nullptr) != 0)
        return -1;
    const int width = ValueWidth(editor);
    const QString radix = editor->Radix();
    const QString value = text.toUpper();
    const QString padded = LineEditWithContextMenu::PadWithX(value, width, radix);
    // The editor and the condition get the same padded text. The check above has passed, so a mark
    // left from a stored value no longer applies.
    editor->SetValue(padded);
    editor->Edit()->ClearRefusal();
    if (condition) {
        if (which == 0)
            condition->SetValue1(padded);
        else
            condition->SetValue2(padded);
    }
    return 0;
}

QString EquationOperation::Value(int which) const
{
    const ValueWidget *editor = ValueEditor(which);
    return editor ? editor->Value() : QString();
}

QString EquationOperation::Radix(int which) const
{
    const ValueWidget *editor = ValueEditor(which);
    return editor ? editor->Radix() : QString();
}

int EquationOperation::SetRadix(int which, const QString &radix)
{
    ValueWidget *editor = ValueEditor(which);
    // The condition is not written here; it learns the new radix through the RadixChanged slots.
    return editor ? editor->SetRadix(radix, true) : 0;
}

int EquationOperation::CheckRadix(int which, const QString &radix, QString *reason) const
{
    // The editor's own change converts its text at its width (ValueWidget::RadixChangedSlot).
    const ValueWidget *editor = ValueEditor(which);
    if (editor == nullptr || editor->Radix() == radix)
        return 0;
    // The converted text is thrown away; only the status and the reason count.
    QString converted;
    return RadixValue::Convert(editor->Value(), editor->Radix(), radix, editor->Width(), converted, reason);
}

void EquationOperation::Value1Changed(const QString &text)
{
    // No condition is bound before SetCondition or after SetCondition(nullptr); edits then stay in
    // the widget.
    if (condition)
        condition->SetValue1(text);
}

void EquationOperation::Value1RadixChanged(const QString &radix)
{
    if (condition)
        condition->SetValue1Radix(radix);
}

void EquationOperation::Value2Changed(const QString &text)
{
    if (condition)
        condition->SetValue2(text);
}

void EquationOperation::Value2RadixChanged(const QString &radix)
{
    if (condition)
        condition->SetValue2Radix(radix);
}
