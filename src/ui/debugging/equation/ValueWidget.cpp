#include "ui/debugging/equation/ValueWidget.h"

#include "foundation/widgets/LineEditWithContextMenu.h"
#include "foundation/text/RadixDigits.h"

#include <QHBoxLayout>

namespace {

const QString kBin = QStringLiteral("bin");
const QString kDec = QStringLiteral("dec");
const QString kSdec = QStringLiteral("sdec");
const QString kHex = QStringLiteral("hex");

// Converts value from one radix to another at the width; a pair outside the four radices keeps the
// text. Returns the converter's code.
int Convert(const QString &from, const QString &to, const QString &value, QString &out, int width)
{
    const RadixDigits d;
    using Fn = int (RadixDigits::*)(const QString &, QString &, const int &) const;
    struct Pair
    {
        const QString &from;
        const QString &to;
        Fn fn;
    };
    // DecToBin, SignedDecToBin and HexToBin take an extra optional argument; wrap them.
    const Pair pairs[] = {
        {kBin, kDec, &RadixDigits::BinToDec},        {kBin, kSdec, &RadixDigits::BinToSignedDec},
        {kBin, kHex, &RadixDigits::BinToHex},        {kDec, kSdec, &RadixDigits::DecToSignedDec},
        {kDec, kHex, &RadixDigits::DecToHex},        {kSdec, kDec, &RadixDigits::SignedDecToDec},
        {kSdec, kHex, &RadixDigits::SignedDecToHex}, {kHex, kDec, &RadixDigits::HexToDec},
        {kHex, kSdec, &RadixDigits::HexToSignedDec},
    };
    for (const Pair &p : pairs)
        if (p.from == from && p.to == to)
            return (d.*p.fn)(value, out, width);
    if (to == kBin) {
        if (from == kDec)
            return d.DecToBin(value, out, width);
        if (from == kSdec)
            return d.SignedDecToBin(value, out, width);
        if (from == kHex)
            return d.HexToBin(value, out, width);
    }
    out = value;
    return RadixDigits::Converted;
}

} // namespace

ValueWidget::ValueWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit = new LineEditWithContextMenu(this);
    layout->addWidget(edit);
    connect(edit, &QLineEdit::editingFinished, this, &ValueWidget::EditingFinished);
    connect(edit, &LineEditWithContextMenu::SetAll, this, &ValueWidget::SetAllSlot);
    connect(edit, &LineEditWithContextMenu::RadixChanged, this,
            [this](const QString &radix) { RadixChangedSlot(radix); });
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

void ValueWidget::EditingFinished()
{
    emit ValueChanged(edit->text());
}

void ValueWidget::leaveEvent(QEvent *event)
{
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
        const int rc = Convert(current, radix, text, out, width);
        if (rc != RadixDigits::Converted)
            return rc;
        text = out;
    }
    edit->UpdateRadixMargin(radix);
    edit->setText(text);
    edit->clearFocus();
    emit RadixChanged(radix);
    emit ValueChanged(edit->text());
    return 0;
}

void ValueWidget::SetAllSlot(const QString &symbol)
{
    QString r = edit->Radix();
    QString text;
    for (;;) {
        if (r == kBin) {
            text = symbol.repeated(width);
        } else if (r == kDec || r == kSdec) {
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
    if (width > 1)
        SetRadix(r, true);
    edit->setText(text);
    emit ValueChanged(text);
}

int ValueWidget::CheckValue(const QString &text, const QString &radix, int width)
{
    const RadixDigits d;
    if (width < 1)
        return -1;
    if (width == 1 || radix == kBin)
        return text.size() <= width && d.CheckDigits(text, d.BinDigitsWithSymbols) == 0 ? 0 : -1;
    if (radix == kHex) {
        const int digits = (width + 3) / 4;
        if (text.size() > digits || d.CheckDigits(text, d.HexDigitsWithSymbols) != 0)
            return -1;
        // The top digit of a width that is no multiple of 4 holds fewer bits: a number there must
        // fit them (symbols stand for every bit of the digit).
        const int topBits = width % 4;
        if (text.size() == digits && topBits != 0) {
            const int top = d.HexDigits.indexOf(text.at(0));
            if (top >= (1 << topBits))
                return -1;
        }
        return 0;
    }
    if (radix == kDec || radix == kSdec) {
        if (text.isEmpty() || width > 64)
            return -1;
        QString out;
        const int rc = radix == kDec ? d.DecToBin(text, out, width) : d.SignedDecToBin(text, out, width);
        return rc == RadixDigits::Converted ? 0 : -1;
    }
    return -1;
}
