// The trigger value editor, driven as a user and a script would: a condition as a project holds
// it (width, radix, text), then script setters, radix changes by script and by key, "all
// <symbol>", typed and pasted text, Ctrl+A, cursor keys and the end of an edit. After every step
// the pattern the debug core gets (read per bit from IPCaptureCtrl::BuildStream) equals the one
// the condition's value means in its radix, read here independently of the program's own
// converters; a radix change never changes it; the editor never leaves a value that does not fit
// its width; Return or the mouse leaving without a key since the condition was last set changes
// nothing; and outside an edit the editor shows the condition's value: a value it wrote as it is,
// and a stored one as it is where it fits, cut to its low bits with a mark where it is too wide,
// and as it is with a mark where it does not read in its radix or is empty.
//
// Input: byte 0 the width (1 to 72), byte 1 the radix, then the stored text up to ";", then
// steps, each a letter with its argument:
//   v<text>;  script value        r<b|d|s|h>  script radix      k<b|d|s|h>  Ctrl+key radix
//   a<sym>    all <sym>           t<char>     typed key         p<text>;    pasted text
//   A Ctrl+A  < > H E  Left Right Home End    ^ Backspace       ~ Delete    . Return   l leave

#include "FuzzSupport.h"

#include "foundation/widgets/LineEditWithContextMenu.h"
#include "ui/debugging/EquationTestTable.h"
#include "ui/debugging/equation/ValueWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <cstdio>

namespace {

const char *const kRadices[] = {"bin", "dec", "sdec", "hex"};

QString RadixOf(char c)
{
    switch (c) {
    case 'b': return QStringLiteral("bin");
    case 'd': return QStringLiteral("dec");
    case 's': return QStringLiteral("sdec");
    default: return QStringLiteral("hex");
    }
}

Qt::Key RadixKey(char c)
{
    switch (c) {
    case 'b': return Qt::Key_B;
    case 'd': return Qt::Key_D;
    case 's': return Qt::Key_S;
    default: return Qt::Key_H;
    }
}

// What a value means, written apart from the program's converters: one character per bit, most
// significant first; empty when the text means nothing definite (not a value of its radix).
QString Meaning(const QString &text, const QString &radix, int width)
{
    auto rightAligned = [width](const QString &bits) {
        return bits.size() >= width ? bits.right(width) : QString(width - bits.size(), QLatin1Char('X')) + bits;
    };
    if (width == 1 || radix == QLatin1String("bin")) {
        for (const QChar c : text)
            if (!QStringLiteral("01XRFBN").contains(c))
                return QString();
        return rightAligned(text);
    }
    if (radix == QLatin1String("hex")) {
        QString bits;
        for (const QChar c : text) {
            const int v = QStringLiteral("0123456789ABCDEF").indexOf(c);
            if (v >= 0)
                bits += QString::number(v, 2).rightJustified(4, QLatin1Char('0'));
            else if (c == QLatin1Char('X') || c == QLatin1Char('R') || c == QLatin1Char('N'))
                bits += QString(4, c);
            else
                return QString();
        }
        return rightAligned(bits);
    }
    if (radix != QLatin1String("dec") && radix != QLatin1String("sdec"))
        return QString();
    // The fill of an emptied decimal value: every bit free (also where no number fits).
    if (text == QLatin1String("X"))
        return QString(width, QLatin1Char('X'));
    if (width > 64)
        return QString();
    const bool isSigned = radix == QLatin1String("sdec");
    const bool negative = isSigned && text.startsWith(QLatin1Char('-'));
    QString digits = negative ? text.mid(1) : text;
    if (digits.isEmpty())
        return QString();
    // Leading zeros add nothing to the number.
    while (digits.size() > 1 && digits.at(0) == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits.size() > 20)
        return QString();
    unsigned __int128 magnitude = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
        magnitude = magnitude * 10 + unsigned(c.unicode() - '0');
    }
    const unsigned __int128 limit = isSigned ? (negative ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1)
                                             : ((unsigned __int128)1 << 64) - 1;
    if (magnitude > limit)
        return QString();
    const quint64 pattern = negative ? quint64(0) - quint64(magnitude) : quint64(magnitude);
    QString bits(width, QLatin1Char('0'));
    for (int b = 0; b < width; ++b)
        if ((pattern >> b) & 1u)
            bits[width - 1 - b] = QLatin1Char('1');
    return bits;
}

// Whether the value fits the width as it stands, by the same independent reading.
bool Fits(const QString &text, const QString &radix, int width)
{
    if (Meaning(text, radix, width).isEmpty())
        return false;
    if (width == 1 || radix == QLatin1String("bin"))
        return text.size() <= width;
    if (radix == QLatin1String("hex")) {
        if (text.size() > (width + 3) / 4)
            return false;
        if (text.size() == (width + 3) / 4 && width % 4 != 0) {
            const int top = QStringLiteral("0123456789ABCDEF").indexOf(text.at(0));
            return top < (1 << (width % 4));
        }
        return true;
    }
    if (text == QLatin1String("X"))
        return true;
    // A decimal number fits when its meaning at 64 bits has no set bit above the width (signed:
    // when the bits above repeat the sign).
    const QString wide = Meaning(text, radix, 64);
    const QString high = wide.left(64 - width + (radix == QLatin1String("sdec") ? 1 : 0));
    return high.count(high.isEmpty() ? QLatin1Char('0') : high.at(0)) == high.size()
           && (radix == QLatin1String("sdec") || !high.contains(QLatin1Char('1')));
}

bool IsDecimal(const QString &radix)
{
    return radix == QLatin1String("dec") || radix == QLatin1String("sdec");
}

// What is wrong with how the editor shows a stored value outside an edit; empty when nothing is.
QString ShownWrong(const QString &shown, bool marked, const QString &value, const QString &radix, int width)
{
    // No decimal value has more than 64 bits, not even the fill.
    const bool noDecimal = width > 64 && IsDecimal(radix);
    if (!value.isEmpty() && !noDecimal && Fits(value, radix, width))
        return shown == value ? QString() : QStringLiteral("a value that fits is shown as it is");
    const QString meant = Meaning(value, radix, width);
    if (!value.isEmpty() && !meant.isEmpty())
        return Fits(shown, radix, width) && Meaning(shown, radix, width) == meant && marked
                   ? QString()
                   : QStringLiteral("a value too wide is shown cut to its low bits, with a mark");
    return shown == value && marked ? QString()
                                    : QStringLiteral("a value that does not read or is empty is shown as it is, with a mark");
}

void Key(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &release);
}

QString TakeText(const uint8_t *data, size_t size, size_t &at)
{
    QString text;
    while (at < size && data[at] != ';' && text.size() < 80)
        text += QLatin1Char(char(data[at++]));
    if (at < size)
        ++at;
    return text;
}

void Report(const char *what, const QString &text, const QString &radix, int width, const QString &core,
            const QString &meant)
{
    std::fprintf(stderr, "fuzz: %s: value \"%s\" radix %s width %d core %s meant %s\n", what, qPrintable(text),
                 qPrintable(radix), width, qPrintable(core), qPrintable(meant));
    Fuzz::Require(false, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    Fuzz::EnsureApplication<QApplication>();
    const int width = 1 + data[0] % 72;
    const QString radix = QLatin1String(kRadices[data[1] % 4]);
    size_t at = 2;
    const QString stored = TakeText(data, size, at);

    EquationTestTable t;
    CfgDBEquationSignal *c = t.Add(width);
    c->SetValue1Radix(radix);
    c->SetValue1(stored);
    EquationOperation *operation = t.view.OperationWidget(0);
    operation->SetCondition(c);
    ValueWidget *editor = operation->ValueEditor(0);
    LineEditWithContextMenu *edit = editor->Edit();
    t.Select({0});

    // The start value may be anything a file holds; once the editor has changed it, it is a value.
    bool changedByEditor = false;
    const auto requireShown = [&] {
        const QString wrong =
            changedByEditor ? (editor->Value() == c->Value1() ? QString() : QStringLiteral("the editor shows the value it wrote"))
                            : ShownWrong(editor->Value(), !edit->Refusal().isEmpty(), c->Value1(), c->Value1Radix(), width);
        if (!wrong.isEmpty()) {
            std::fprintf(stderr, "fuzz: shown \"%s\"\n", qPrintable(editor->Value()));
            Report(qPrintable(wrong), c->Value1(), c->Value1Radix(), width, t.Core(),
                   Meaning(c->Value1(), c->Value1Radix(), width));
        }
    };
    requireShown();

    QString lastValue = c->Value1();
    QString lastRadix = c->Value1Radix();
    bool editing = false;
    // A key step since the program last set the editor's text: only then may Return or the mouse
    // leaving write.
    bool keyed = false;
    for (int steps = 0; at < size && steps < 64; ++steps) {
        const char op = char(data[at++]);
        const char arg = at < size ? char(data[at]) : '\0';
        // The bits a radix change must keep: those of the text it converts, which is the one in
        // the editor while an edit is in progress.
        const QString coreBefore = editing ? Meaning(editor->Value(), editor->Radix(), width) : t.Core();
        bool radixStep = false;
        bool filled = false;
        switch (op) {
        case 'v':
            t.view.SetSelectedOperation(QStringLiteral("=="), TakeText(data, size, at), QString());
            break;
        case 'r':
            ++at;
            radixStep = true;
            t.view.SetSelectedRadix(RadixOf(arg), QString());
            break;
        case 'k':
            ++at;
            radixStep = true;
            Key(edit, RadixKey(arg), Qt::ControlModifier);
            break;
        case 'a':
            ++at;
            if (QStringLiteral("X01RFBN").contains(QLatin1Char(arg))) {
                editor->SetAllSlot(QString(QLatin1Char(arg)));
                filled = true;
            }
            break;
        case 't':
            ++at;
            Key(edit, Qt::Key_unknown, Qt::NoModifier, QString(QLatin1Char(arg)));
            break;
        case 'p':
            QApplication::clipboard()->setText(TakeText(data, size, at));
            Key(edit, Qt::Key_V, Qt::ControlModifier);
            break;
        case 'A': Key(edit, Qt::Key_A, Qt::ControlModifier); break;
        case '<': Key(edit, Qt::Key_Left); break;
        case '>': Key(edit, Qt::Key_Right); break;
        case 'H': Key(edit, Qt::Key_Home); break;
        case 'E': Key(edit, Qt::Key_End); break;
        case '^': Key(edit, Qt::Key_Backspace); break;
        case '~': Key(edit, Qt::Key_Delete); break;
        case '.': Key(edit, Qt::Key_Return); break;
        case 'l': {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(editor, &leave);
            break;
        }
        default:
            break;
        }

        const QString value = c->Value1();
        const QString valueRadix = c->Value1Radix();
        const QString core = t.Core();
        if (value != lastValue || valueRadix != lastRadix)
            changedByEditor = true;
        const QString meant = Meaning(value, valueRadix, width);
        if (!meant.isEmpty() && core != meant)
            Report("the core gets the pattern the value means", value, valueRadix, width, core, meant);
        if (changedByEditor && !Fits(value, valueRadix, width))
            Report("the editor keeps only values that fit", value, valueRadix, width, core, meant);
        if (radixStep && valueRadix != lastRadix && !coreBefore.isEmpty() && core != coreBefore)
            Report("a radix change keeps the pattern", value, valueRadix, width, core, coreBefore);
        // Outside an edit in progress, the editor shows what the condition holds.
        Fuzz::Require(editor->Radix() == valueRadix, "the editor shows the condition's radix");
        const bool conditionChanged = value != lastValue || valueRadix != lastRadix;
        if ((op == '.' || op == 'l') && !keyed && conditionChanged)
            Report("looking at the value changes nothing", value, valueRadix, width, core, lastValue);
        if (op == 't' || op == 'p' || op == '^' || op == '~')
            editing = keyed = true;
        else if (op == '.' || filled || ((op == 'v' || op == 'r' || op == 'k') && conditionChanged))
            editing = keyed = false;
        if (!editing && op != 'l')
            requireShown();
        lastValue = value;
        lastRadix = valueRadix;
    }
    return 0;
}
