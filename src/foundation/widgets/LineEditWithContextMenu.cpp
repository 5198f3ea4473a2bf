#include "foundation/widgets/LineEditWithContextMenu.h"

#include "foundation/text/RadixDigits.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

struct RadixName
{
    const char *display;
    const char *name;
};

const RadixName kRadices[] = {
    {"Binary", "bin"}, {"Decimal", "dec"}, {"Signed Decimal", "sdec"}, {"Hexadecimal", "hex"}};

const char *const kSymbols[] = {"X", "0", "1", "R", "F", "B", "N"};

} // namespace

LineEditWithContextMenu::LineEditWithContextMenu(QWidget *parent) : LineEditWithRadix(parent)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QLineEdit::editingFinished, this, &LineEditWithContextMenu::EditingFinished);
}

void LineEditWithContextMenu::SetWidth(int width)
{
    m_width = width;
    // The standard line-edit menu never shows: the right button opens ours.
    setContextMenuPolicy(Qt::CustomContextMenu);
    delete m_menu;
    m_menu = new QMenu(this);
    connect(m_menu, &QMenu::triggered, this, &LineEditWithContextMenu::ActionTriggered);
    for (const char *symbol : kSymbols) {
        const QString text = width == 1 ? QLatin1String(symbol)
                                        : QStringLiteral("all %1").arg(QLatin1String(symbol));
        QAction *action = m_menu->addAction(text);
        action->setData(width == 1 ? SymbolAction : FillAction);
    }
    if (width > 1) {
        m_menu->addSeparator();
        QMenu *radixMenu = m_menu->addMenu(tr("Radix"));
        for (const RadixName &radix : kRadices)
            radixMenu->addAction(tr(radix.display))->setData(RadixAction);
    }
}

void LineEditWithContextMenu::ActionTriggered(QAction *action)
{
    const QString text = action->text();
    switch (action->data().toInt()) {
    case SymbolAction:
        emit SetAll(text);
        break;
    case FillAction:
        emit SetAll(text.right(1));
        break;
    case RadixAction: {
        QString name;
        for (const RadixName &radix : kRadices)
            if (text == QLatin1String(radix.display))
                name = QLatin1String(radix.name);
        emit RadixChanged(name);
        break;
    }
    default:
        break;
    }
}

void LineEditWithContextMenu::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (m_menu)
            m_menu->popup(event->globalPos());
        return;
    }
    LineEditWithRadix::mousePressEvent(event);
}

QString LineEditWithContextMenu::AllowedCharacters(const QString &radix, int width)
{
    const RadixDigits digits;
    if (width == 1 || radix == QLatin1String("bin"))
        return digits.BinDigitsWithSymbols;
    if (radix == QLatin1String("dec"))
        return digits.DecDigits;
    if (radix == QLatin1String("sdec"))
        return digits.SignedDecDigits;
    if (radix == QLatin1String("hex"))
        return digits.HexDigitsWithSymbols;
    return QString();
}

int LineEditWithContextMenu::PasteLimit(const QString &radix, int width)
{
    if (width == 1 || radix == QLatin1String("bin"))
        return width;
    if (radix == QLatin1String("hex"))
        return (width + 3) / 4;
    if (radix == QLatin1String("dec") || radix == QLatin1String("sdec")) {
        if (width <= 0)
            return 1;
        const quint64 highest = width >= 64 ? ~quint64(0) : (quint64(1) << width) - 1;
        return QString::number(highest).size();
    }
    return 0;
}

bool LineEditWithContextMenu::HasRoom() const
{
    const QString radix = Radix();
    const QString value = text();
    bool room = false;
    if (radix == QLatin1String("bin") || m_width == 1) {
        room = value.size() < m_width;
    } else if (radix == QLatin1String("dec") || radix == QLatin1String("sdec") ||
               radix == QLatin1String("hex")) {
        const RadixDigits digits;
        QString bits;
        int bitCount = 0;
        if (radix == QLatin1String("dec"))
            digits.DecToBin(value, bits, m_width, &bitCount);
        else if (radix == QLatin1String("sdec"))
            digits.SignedDecToBin(value, bits, m_width, &bitCount);
        else
            digits.HexToBin(value, bits, m_width, &bitCount);
        room = bitCount < m_width;
    }
    return room || hasSelectedText();
}

void LineEditWithContextMenu::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_B:
            emit RadixChanged(QStringLiteral("bin"));
            return;
        case Qt::Key_D:
            emit RadixChanged(QStringLiteral("dec"));
            return;
        case Qt::Key_S:
            emit RadixChanged(QStringLiteral("sdec"));
            return;
        case Qt::Key_H:
            emit RadixChanged(QStringLiteral("hex"));
            return;
        case Qt::Key_V:
            paste();
            FilterPastedText();
            return;
        case Qt::Key_C:
            copy();
            return;
        default:
            break;
        }
    }

    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        LineEditWithRadix::keyPressEvent(event);
        return;
    default:
        break;
    }

    const QString typed = event->text().toUpper();
    const bool allowed = !typed.isEmpty() && modifiers != Qt::ControlModifier &&
                         AllowedCharacters(Radix(), m_width).contains(typed);
    if (!allowed || !HasRoom()) {
        event->ignore();
        return;
    }
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    LineEditWithRadix::keyPressEvent(event);
    setText(text().toUpper());
    setCursorPosition(start + 1);
}

void LineEditWithContextMenu::FilterPastedText()
{
    if (text().isEmpty())
        return;
    const QString allowed = AllowedCharacters(Radix(), m_width);
    QString filtered;
    for (const QChar c : text().toUpper())
        if (allowed.contains(c))
            filtered += c;
    const int limit = PasteLimit(Radix(), m_width);
    if (filtered.size() > limit)
        filtered = filtered.right(limit);
    setText(filtered);
}

QString LineEditWithContextMenu::PadWithX(const QString &text, int width, const QString &radix)
{
    if (width == 1)
        return text.isEmpty() ? QStringLiteral("X") : text;
    if (radix == QLatin1String("bin"))
        return text.size() < width ? QString(width - text.size(), QLatin1Char('X')) + text : text;
    if (radix == QLatin1String("hex")) {
        const int digits = (width + 3) / 4;
        return text.size() < digits ? QString(digits - text.size(), QLatin1Char('X')) + text
                                    : text;
    }
    if (radix == QLatin1String("dec") || radix == QLatin1String("sdec"))
        return text.isEmpty() ? QStringLiteral("X") : text;
    return text;
}

void LineEditWithContextMenu::EditingFinished()
{
    const QString padded = PadWithX(text(), m_width, Radix());
    if (padded != text())
        setText(padded);
}
