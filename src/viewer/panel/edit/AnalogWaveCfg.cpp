/*
 * Edits how a set of waves is drawn as analog curves, working on the wave objects themselves
 * rather than on copies. exec() loads the fields from the waves, the radix and Automatic boxes
 * adjust them while the dialog is open, and done() checks the range texts and writes them back.
 * The waves keep range limits as unsigned bit patterns, while the edits show them signed or
 * unsigned to suit the checked radix. The labels double as state: later steps parse their text to
 * learn the width and the sign of the minimum.
 */
#include "viewer/panel/edit/AnalogWaveCfg.h"

#include "ui_AnalogWaveCfg.h"

#include "foundation/messages/VelMsgBox.h"
#include "viewer/config/document/CfgAnalogWave.h"
#include "viewer/config/document/WaveCfg.h"

#include <QIntValidator>
#include <QSignalBlocker>

namespace {

// A range text as the bits it names: "-5" two's complement, "18446744073709551615" unsigned;
// a text that is no number reads 0.
struct ParsedNumber
{
    quint64 bits = 0;
    // Set only for a value below zero, so "-0" counts as not negative.
    bool negative = false;
};

ParsedNumber Parse(const QString &text)
{
    const QString t = text.trimmed();
    ParsedNumber n;
    bool ok = false;
    // The sign picks the parser because neither type covers both ends: qint64 stops at 2^63-1 and
    // quint64 holds no negatives. A lone "-" fails to parse and comes back as 0, not negative.
    if (t.startsWith(QLatin1Char('-'))) {
        const qint64 v = t.toLongLong(&ok);
        if (ok) {
            n.bits = quint64(v);
            n.negative = v < 0;
        }
    } else {
        const quint64 v = t.toULongLong(&ok);
        if (ok)
            n.bits = v;
    }
    return n;
}

// Keeps the shifts by w - 1 below defined: a width of 0 would shift by -1, and one above 64 would
// run past quint64.
int ClampWidth(int width)
{
    return qBound(1, width, 64);
}

} // namespace

AnalogWaveCfg::AnalogWaveCfg(QWidget *parent) : QDialog(parent), m_form(new Ui::AnalogWaveCfg)
{
    // Also connects the on_<object>_<signal> slots by their names, so renaming such a slot cuts
    // the link without a build error.
    m_form->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Has to follow setupUi, which gives the form the size that is frozen here.
    setFixedSize(size());
    setSizeGripEnabled(false);
    m_form->HeightInPixels_lineEdit->setValidator(new QIntValidator(0, 2048, this));
}

AnalogWaveCfg::~AnalogWaveCfg()
{
    // The form struct is no QObject, so Qt does not free it; the widgets it points to are children
    // of the dialog and go with it.
    delete m_form;
}

quint64 AnalogWaveCfg::FullRange(int width)
{
    const int w = ClampWidth(width);
    // Shifting a 64-bit value by 64 is undefined, so the full width has its own case. Width 8
    // gives 256 - 1 = 255.
    return w == 64 ? ~quint64(0) : (quint64(1) << w) - 1;
}

qint64 AnalogWaveCfg::ToSigned(quint64 stored, int width)
{
    const int w = ClampWidth(width);
    // Toggling the top bit maps the stored order onto the signed order. At width 8, 0 becomes 0x80
    // and 255 becomes 0x7F; the next step fills the bits above 0x80 with ones, giving -128, and
    // leaves 0x7F as 127. At width 64 the toggled bit already is the sign bit of qint64.
    quint64 v = (stored & FullRange(w)) ^ (quint64(1) << (w - 1));
    if (w < 64 && (v & (quint64(1) << (w - 1))) != 0)
        v |= ~FullRange(w);
    return qint64(v);
}

quint64 AnalogWaveCfg::ToUnsigned(qint64 shown, int width)
{
    const int w = ClampWidth(width);
    // The mask drops the sign extension before the toggle, so at width 8 -128 becomes 0x80 and
    // then 0, and 127 becomes 255. Larger values wrap: 300 keeps 44 and is stored as 172.
    return (quint64(shown) & FullRange(w)) ^ (quint64(1) << (w - 1));
}

quint64 AnalogWaveCfg::TextToStored(const QString &text, int width)
{
    return ToUnsigned(qint64(Parse(text).bits), width);
}

// The waves are borrowed, so they have to stay alive until the dialog has closed; the vector
// itself is read only here. Call it before exec(), which loads the fields from this list.
void AnalogWaveCfg::SetWaves(QVector<CfgObject *> *waves)
{
    m_waves.clear();
    for (CfgObject *object : *waves) {
        if (auto *wave = qobject_cast<WaveCfg *>(object))
            m_waves.append(wave);
    }
}

int AnalogWaveCfg::exec()
{
    Init();
    QDialog::exec();
    return 0;
}

void AnalogWaveCfg::Init()
{
    // The order matters: the labels depend on m_uniform and the checked radix, Width() reads the
    // bits label, and LoadRange takes its texts and sign from the range labels.
    CheckUniform();
    LoadRadix();
    UpdateBitsLabel();
    UpdateRangeLabels();
    LoadRange();
    LoadHeight();
}

void AnalogWaveCfg::CheckUniform()
{
    m_uniform = !m_waves.isEmpty();
    for (WaveCfg *wave : qAsConst(m_waves)) {
        if (wave->GetWidthInBits() != m_waves.first()->GetWidthInBits() || wave->GetRadix() != m_waves.first()->GetRadix())
            m_uniform = false;
    }
    // LoadRange fills the edits from the first wave, so uniform waves do not need the default
    // range that UpdateRangeLabels would otherwise put there.
    if (m_uniform)
        m_rangeInitialised = true;
}

void AnalogWaveCfg::LoadRadix()
{
    QCheckBox *boxes[] = {m_form->BinValue_checkBox, m_form->HexValue_checkBox, m_form->UnsignedValue_checkBox,
                          m_form->TwosComplementValue_checkBox, m_form->SignBitValue_checkBox};
    // Cleared first because the early returns below must leave no box checked when there are no
    // waves or their radices differ.
    for (QCheckBox *box : boxes)
        box->setChecked(false);
    if (m_waves.isEmpty())
        return;
    const int radix = m_waves.first()->GetRadix();
    for (WaveCfg *wave : qAsConst(m_waves)) {
        if (wave->GetRadix() != radix)
            return;
    }
    // The array follows the radix codes 1 to 5, so code 4 checks boxes[3], two's complement.
    // Reordering it would load the wrong box.
    if (radix >= 1 && radix <= 5)
        boxes[radix - 1]->setChecked(true);
}

void AnalogWaveCfg::UpdateBitsLabel()
{
    m_form->NumberOfBits_label->setEnabled(m_uniform);
    m_form->NumberOfBits_valueLabel->setEnabled(m_uniform);
    m_form->NumberOfBits_valueLabel->setText(m_uniform ? QString::number(m_waves.first()->GetWidthInBits())
                                                       : QStringLiteral("-"));
}

bool AnalogWaveCfg::SignedRadixChecked() const
{
    return m_form->TwosComplementValue_checkBox->isChecked() || m_form->SignBitValue_checkBox->isChecked();
}

int AnalogWaveCfg::Width() const
{
    // The number-of-bits label's width; before the waves agree on one, the first wave's.
    bool ok = false;
    const int w = m_form->NumberOfBits_valueLabel->text().toInt(&ok);
    if (ok)
        return ClampWidth(w);
    return ClampWidth(m_waves.isEmpty() ? 1 : m_waves.first()->GetWidthInBits());
}

void AnalogWaveCfg::UpdateRangeLabels()
{
    // Read before the labels are rewritten, so that ConvertRangeOnSignChange can compare the old
    // sign with the new one. A "-" parses as 0 and counts as not negative.
    m_minWasNegative = m_form->MinimumValue_valueLabel->text().toLongLong() < 0;
    for (QWidget *w : {static_cast<QWidget *>(m_form->MinimumValue_label), static_cast<QWidget *>(m_form->MinimumValue_valueLabel),
                       static_cast<QWidget *>(m_form->MaximumValue_label), static_cast<QWidget *>(m_form->MaximumValue_valueLabel)})
        w->setEnabled(m_uniform);
    if (m_uniform) {
        const int w = Width();
        // Reached when a radix click makes mixed waves count as uniform. The edits get the
        // unsigned form even under a signed radix: the label was "-" before, so the sign change
        // that follows turns 0 and 255 into -128 and 127 at width 8.
        if (!m_rangeInitialised) {
            const QSignalBlocker blockMin(m_form->RangeMinimumValue_lineEdit);
            const QSignalBlocker blockMax(m_form->RangeMaximumValue_lineEdit);
            m_form->RangeMinimumValue_lineEdit->setText(QStringLiteral("0"));
            m_form->RangeMaximumValue_lineEdit->setText(QString::number(FullRange(w)));
            m_rangeInitialised = true;
        }
        if (SignedRadixChecked()) {
            m_form->MinimumValue_valueLabel->setText(QString::number(ToSigned(0, w)));
            m_form->MaximumValue_valueLabel->setText(QString::number(ToSigned(FullRange(w), w)));
        } else {
            m_form->MinimumValue_valueLabel->setText(QStringLiteral("0"));
            m_form->MaximumValue_valueLabel->setText(QString::number(FullRange(w)));
        }
    } else {
        m_form->MinimumValue_valueLabel->setText(QStringLiteral("-"));
        m_form->MaximumValue_valueLabel->setText(QStringLiteral("-"));
    }
    bool numeric = false;
    // The numeric flag tells a real minimum of 0 from the "-" placeholder, which must not start a
    // conversion.
    const qint64 minimum = m_form->MinimumValue_valueLabel->text().toLongLong(&numeric);
    m_minLabelNumeric = numeric;
    m_minIsNegative = numeric && minimum < 0;
}

void AnalogWaveCfg::LoadRange()
{
    QLineEdit *minEdit = m_form->RangeMinimumValue_lineEdit;
    QLineEdit *maxEdit = m_form->RangeMaximumValue_lineEdit;
    const QSignalBlocker blockMin(minEdit);
    const QSignalBlocker blockMax(maxEdit);
    const QSignalBlocker blockAuto(m_form->RangeAutomatic_checkBox);
    minEdit->clear();
    maxEdit->clear();
    minEdit->setEnabled(true);
    maxEdit->setEnabled(true);
    if (m_waves.isEmpty())
        return;
    // The first wave stands for the whole selection here, even when the ranges differ.
    CfgAnalogWave *analog = m_waves.first()->GetAnalogCfg();
    if (analog->GetRangeAutomatic()) {
        minEdit->setText(m_form->MinimumValue_valueLabel->text());
        maxEdit->setText(m_form->MaximumValue_valueLabel->text());
    } else if (m_form->MinimumValue_valueLabel->text().toLongLong() < 0) {
        // The stored patterns need converting for a signed display: at width 8, a stored range of
        // 0 to 200 shows as -128 to 72.
        minEdit->setText(QString::number(ToSigned(analog->GetRangeMinimumValue(), Width())));
        maxEdit->setText(QString::number(ToSigned(analog->GetRangeMaximumValue(), Width())));
    } else {
        minEdit->setText(QString::number(analog->GetRangeMinimumValue()));
        maxEdit->setText(QString::number(analog->GetRangeMaximumValue()));
    }
    m_form->RangeAutomatic_checkBox->setChecked(analog->GetRangeAutomatic());
    minEdit->setEnabled(!analog->GetRangeAutomatic());
    maxEdit->setEnabled(!analog->GetRangeAutomatic());
}

void AnalogWaveCfg::LoadHeight()
{
    m_form->HeightInPixels_lineEdit->clear();
    if (m_waves.isEmpty())
        return;
    const int height = m_waves.first()->GetHeight();
    for (WaveCfg *wave : qAsConst(m_waves)) {
        if (wave->GetHeight() != height)
            return;
    }
    // Reached only when the heights agree. Otherwise the field stays empty, which Apply takes as
    // leaving each wave its own height.
    m_form->HeightInPixels_lineEdit->setText(QString::number(height));
}

void AnalogWaveCfg::RadixClicked(QObject *clicked)
{
    QCheckBox *boxes[] = {m_form->BinValue_checkBox, m_form->HexValue_checkBox, m_form->UnsignedValue_checkBox,
                          m_form->TwosComplementValue_checkBox, m_form->SignBitValue_checkBox};
    // Makes the boxes act like radio buttons, and a click on the checked box leaves it checked.
    // setChecked emits no clicked signal, so the slots do not set each other off.
    for (QCheckBox *box : boxes)
        box->setChecked(box == clicked);
    // From here on mixed waves count as uniform too, with the first wave's width. The bits label
    // is updated first because the range labels are computed from it.
    m_uniform = !m_waves.isEmpty();
    UpdateBitsLabel();
    UpdateRangeLabels();
    ConvertRangeOnSignChange();
}

void AnalogWaveCfg::ConvertRangeOnSignChange()
{
    // A change between radices of the same sign, such as hexadecimal to binary, leaves the typed
    // texts alone.
    if (!m_minLabelNumeric || m_minIsNegative == m_minWasNegative)
        return;
    const int w = Width();
    QLineEdit *edits[] = {m_form->RangeMinimumValue_lineEdit, m_form->RangeMaximumValue_lineEdit};
    for (QLineEdit *edit : edits) {
        // The mask yields the w-bit pattern of either form. At width 8, 200 turns into 72 for a
        // signed display; on the way back, -128 is masked to 128 and becomes 0.
        const quint64 bits = Parse(edit->text()).bits & FullRange(w);
        const QSignalBlocker block(edit);
        if (m_minIsNegative)
            edit->setText(QString::number(ToSigned(bits, w)));
        else
            edit->setText(QString::number(ToUnsigned(qint64(bits), w)));
    }
}

void AnalogWaveCfg::on_HexValue_checkBox_clicked() { RadixClicked(m_form->HexValue_checkBox); }
void AnalogWaveCfg::on_BinValue_checkBox_clicked() { RadixClicked(m_form->BinValue_checkBox); }
void AnalogWaveCfg::on_UnsignedValue_checkBox_clicked() { RadixClicked(m_form->UnsignedValue_checkBox); }
void AnalogWaveCfg::on_TwosComplementValue_checkBox_clicked() { RadixClicked(m_form->TwosComplementValue_checkBox); }
void AnalogWaveCfg::on_SignBitValue_checkBox_clicked() { RadixClicked(m_form->SignBitValue_checkBox); }

void AnalogWaveCfg::on_RangeAutomatic_checkBox_clicked(bool checked)
{
    // Takes effect in the waves at once, before the dialog closes. Unchecking changes only the
    // flag, so the edits then reload the range the first wave holds.
    for (WaveCfg *wave : qAsConst(m_waves)) {
        CfgAnalogWave *analog = wave->GetAnalogCfg();
        if (checked) {
            analog->SetRangeMinimum(0);
            analog->SetRangeMaximum(FullRange(wave->GetWidthInBits()));
        }
        analog->SetRangeAutomatic(checked);
    }
    LoadRange();
    // With no waves, LoadRange returns with the edits enabled; these calls make them follow the
    // box in that case as well.
    m_form->RangeMinimumValue_lineEdit->setEnabled(!checked);
    m_form->RangeMaximumValue_lineEdit->setEnabled(!checked);
}

void AnalogWaveCfg::FilterNumberText(QLineEdit *edit, const QString &text)
{
    QString filtered;
    for (QChar c : text) {
        if (c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            filtered.append(c);
    }
    // setText emits textChanged again; that second pass finds nothing to remove and ends the
    // recursion.
    if (filtered != text)
        edit->setText(filtered);
}

void AnalogWaveCfg::on_RangeMinimumValue_lineEdit_textChanged(const QString &text)
{
    FilterNumberText(m_form->RangeMinimumValue_lineEdit, text);
}

void AnalogWaveCfg::on_RangeMaximumValue_lineEdit_textChanged(const QString &text)
{
    FilterNumberText(m_form->RangeMaximumValue_lineEdit, text);
}

int AnalogWaveCfg::GetRadix() const
{
    if (m_form->HexValue_checkBox->isChecked())
        return 2;
    if (m_form->BinValue_checkBox->isChecked())
        return 1;
    if (m_form->UnsignedValue_checkBox->isChecked())
        return 3;
    if (m_form->TwosComplementValue_checkBox->isChecked())
        return 4;
    if (m_form->SignBitValue_checkBox->isChecked())
        return 5;
    return 2;
}

bool AnalogWaveCfg::Validate(quint64 *minimum, quint64 *maximum) const
{
    const int w = Width();
    const QString minText = m_form->RangeMinimumValue_lineEdit->text();
    const QString maxText = m_form->RangeMaximumValue_lineEdit->text();
    if (SignedRadixChecked()) {
        // Signed values wrap into the wave's range.
        *minimum = TextToStored(minText, w);
        *maximum = TextToStored(maxText, w);
        // No range check is needed, as the mask in ToUnsigned keeps both results within w bits.
        return true;
    }
    // Unsigned texts up to 2^64-1 are read whole; both ends must lie within 0..2^w-1.
    const ParsedNumber low = Parse(minText);
    const ParsedNumber high = Parse(maxText);
    // The sign is tested apart from the size because at width 64 the bits of -1 equal the full
    // range and would pass the size test. On failure the outputs stay untouched.
    if (low.negative || high.negative || low.bits > FullRange(w) || high.bits > FullRange(w))
        return false;
    *minimum = low.bits;
    *maximum = high.bits;
    return true;
}

// Expects stored patterns as Validate delivers them, not shown values. The radix is not written
// here; GetRadix reports it.
void AnalogWaveCfg::Apply(quint64 minimum, quint64 maximum)
{
    const bool automatic = m_form->RangeAutomatic_checkBox->isChecked();
    const QString heightText = m_form->HeightInPixels_lineEdit->text();
    for (WaveCfg *wave : qAsConst(m_waves)) {
        wave->SetAnalog(true);
        CfgAnalogWave *analog = wave->GetAnalogCfg();
        analog->SetRangeAutomatic(automatic);
        if (automatic) {
            // Each wave's own full range, as the Automatic click wrote it.
            analog->SetRangeMinimum(0);
            analog->SetRangeMaximum(FullRange(wave->GetWidthInBits()));
        } else {
            analog->SetRangeMinimum(minimum);
            analog->SetRangeMaximum(maximum);
        }
        if (!heightText.isEmpty())
            wave->SetHeight(int(heightText.toUInt()));
    }
}

// The Close button, the window frame and Escape all arrive here, through QDialog's close and
// reject handling.
void AnalogWaveCfg::done(int result)
{
    quint64 minimum = 0;
    quint64 maximum = 0;
    if (!Validate(&minimum, &maximum)) {
        VelMsgBox::warning(this, QStringLiteral("Range Error"),
                           QStringLiteral("The selected range is not within the minimum and maximum values."),
                           QMessageBox::Ok);
        // Skipping QDialog::done keeps the dialog visible and its event loop running, and Apply
        // has not touched the waves.
        return;
    }
    Apply(minimum, maximum);
    QDialog::done(result);
}

void AnalogWaveCfg::on_Close_pushButton_clicked()
{
    close();
}
