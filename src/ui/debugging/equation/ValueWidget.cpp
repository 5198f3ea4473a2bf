#include "ui/debugging/equation/ValueWidget.h"

#include "foundation/widgets/LineEditWithContextMenu.h"
#include "foundation/text/RadixDigits.h"
#include "foundation/text/RadixValue.h"

#include <QHBoxLayout>

namespace {

const QString kBin = QStringLiteral("bin");
const QString kDec = QStringLiteral("dec");
const QString kSdec = QStringLiteral("sdec");
const QString kHex = QStringLiteral("hex");

// The text an emptied decimal editor is filled up with: every bit of any value.
bool IsDecimalFill(const QString &text, const QString &radix)
{
    return (radix == kDec || radix == kSdec) && text == QLatin1String("X");
}

} // namespace

ValueWidget::ValueWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit = new LineEditWithContextMenu(this);
    layout->addWidget(edit);
    connect(edit, &QLineEdit::editingFinished, this, &ValueWidget::EditingFinished);
    connect(edit, &QLineEdit::textEdited, this, [this] { edited = true; });
    connect(edit, &LineEditWithContextMenu::SetAll, this, &ValueWidget::SetAllSlot);
    // The user's own radix change: a refusal is shown on the edit.
    connect(edit, &LineEditWithContextMenu::RadixChanged, this, [this](const QString &radix) {
        if (RadixChangedSlot(radix) != 0)
            edit->ShowRefusal(refusal);
    });
}

ValueWidget::~ValueWidget() = default;

void ValueWidget::SetWidth(int bits)
{
    width = bits;
    edit->SetWidth(bits);
}

void ValueWidget::SetValue(const QString &text)
{
    edit->setText(text);
    accepted = text;
    edited = false;
}

QString ValueWidget::Value() const
{
    return edit->text();
}

QString ValueWidget::Radix() const
{
    return edit->Radix();
}

void ValueWidget::SetEnabled(bool on)
{
    edit->setEnabled(on);
}

int ValueWidget::SetRadix(const QString &radix, bool convert)
{
    return RadixChangedSlot(radix, convert);
}

bool ValueWidget::Changed() const
{
    return edited || edit->text() != accepted;
}

bool ValueWidget::TakeEditedText(QString *reason)
{
    const QString text = edit->text();
    if (!IsDecimalFill(text, edit->Radix())
        && RadixValue::Check(text, edit->Radix(), width, false, reason) != RadixValue::Valid)
        return false;
    accepted = text;
    edited = false;
    return true;
}

void ValueWidget::EditingFinished()
{
    // Leaving the editor (Return, the focus going elsewhere) without an edit writes nothing and
    // keeps the mark: the value shown may stand for a stored one that does not read or fit, or
    // is empty, which stays as it is.
    if (!Changed())
        return;
    // A text that is no value of the width (what Backspace or Delete can leave, such as a lone
    // minus sign) is refused: the editor goes back to the value it held.
    QString reason;
    if (!TakeEditedText(&reason)) {
        edit->setText(accepted);
        edited = false;
        edit->ShowRefusal(reason);
        return;
    }
    emit ValueChanged(edit->text());
}

void ValueWidget::leaveEvent(QEvent *event)
{
    if (Changed() && TakeEditedText(nullptr))
        emit ValueChanged(edit->text());
    QWidget::leaveEvent(event);
}

int ValueWidget::RadixChangedSlot(const QString &radix, bool convert)
{
    const QString current = edit->Radix();
    if (radix == current)
        return 0;
    QString text = edit->text();
    if (convert) {
        QString out;
        const int rc = RadixValue::Convert(text, current, radix, width, out, &refusal);
        if (rc != RadixValue::Valid)
            return rc;
        text = out;
    }
    refusal.clear();
    edit->ClearRefusal();
    edit->UpdateRadixMargin(radix);
    edit->setText(text);
    accepted = text;
    edited = false;
    edit->clearFocus();
    emit RadixChanged(radix);
    emit ValueChanged(edit->text());
    return 0;
}

void ValueWidget::SetAllSlot(const QString &symbol)
{
    // A 1-bit value is binary whatever its radix.
    QString r = width == 1 ? kBin : edit->Radix();
    QString text;
    for (;;) {
        if (r == kBin) {
            text = symbol.repeated(width);
        } else if (r == kDec || r == kSdec) {
            if (width > 64) {
                // No decimal value has that many bits.
                r = kHex;
                continue;
            }
            if (symbol == QLatin1String("0")) {
                text = QStringLiteral("0");
            } else if (symbol == QLatin1String("1")) {
                const quint64 ones = width >= 64 ? ~quint64(0) : (quint64(1) << width) - 1;
                text = QString::number(ones);
                if (r == kSdec) {
                    QString out;
                    if (RadixDigits().DecToSignedDec(text, out, width) == RadixDigits::Converted)
                        text = out;
                }
            } else {
                r = kHex;
                continue;
            }
        } else if (r == kHex) {
            if (symbol == QLatin1String("0") || symbol == QLatin1String("1") || symbol == QLatin1String("X")) {
                RadixDigits().BinToHex(symbol.repeated(width), text, width);
            } else {
                r = kBin;
                continue;
            }
        } else {
            text.clear();
        }
        break;
    }
    // The new text replaces the old one, so the radix changes without converting it (a
    // conversion that failed would leave the new text in the old radix).
    edit->ClearRefusal();
    edit->setText(text);
    accepted = text;
    edited = false;
    if (width > 1 && r != edit->Radix()) {
        RadixChangedSlot(r, false); // reports the radix and the text
        return;
    }
    emit ValueChanged(text);
}
