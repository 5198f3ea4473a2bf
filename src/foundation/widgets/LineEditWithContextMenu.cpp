/*
 * A line edit for values in a radix, with its own menu and shortcuts. Typed and pasted text is
 * first merged into a copy of the current text and checked as a whole; only a valid result reaches
 * the field, otherwise the reason appears as a tool tip with a frame around the field. Menu
 * choices and radix shortcuts change nothing here: they emit SetAll or RadixChanged and leave the
 * change to the receiver. SetWidth builds the menu and sets the width that checking and padding
 * use.
 */
#include "foundation/widgets/LineEditWithContextMenu.h"

#include "foundation/text/RadixDigits.h"
#include "foundation/text/RadixValue.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The menu label of a radix and the short name RadixChanged carries, which is also the form
// AllowedCharacters and PadWithX compare with.
struct RadixName
{
    const char *display;
    const char *name;
};

const RadixName kRadices[] = {
    {"Binary", "bin"}, {"Decimal", "dec"}, {"Signed Decimal", "sdec"}, {"Hexadecimal", "hex"}};

// Each symbol must stay one character long, because a fill entry is turned back into its symbol by
// taking the last character of its text.
const char *const kSymbols[] = {"X", "0", "1", "R", "F", "B", "N"};

} // namespace

LineEditWithContextMenu::LineEditWithContextMenu(QWidget *parent) : LineEditWithRadix(parent)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Dropped text would bypass the checks of typed and pasted text.
    setAcceptDrops(false);
    connect(this, &QLineEdit::editingFinished, this, &LineEditWithContextMenu::EditingFinished);
}

void LineEditWithContextMenu::SetWidth(int width)
{
    m_width = width;
    // The standard line-edit menu never shows: the right button opens ours.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A repeated call replaces the menu, since its entries depend on the width: a single bit gets
    // the bare symbols and no radix submenu.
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
        // "all X" gives "X".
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
        // The press ends here, so a right click neither moves the cursor nor drops the selection.
        return;
    }
    LineEditWithRadix::mousePressEvent(event);
}

QString LineEditWithContextMenu::AllowedCharacters(const QString &radix, int width)
{
    const RadixDigits digits;
    // A single bit takes binary digits and symbols whatever the radix. An unknown radix yields an
    // empty string, which keyPressEvent takes as a field that accepts no typing.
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

void LineEditWithContextMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection clipboard: through the same check as Ctrl+V.
    if (event->button() == Qt::MiddleButton) {
        if (QApplication::clipboard()->supportsSelection())
            InsertChecked(QApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    LineEditWithRadix::mouseReleaseEvent(event);
}

QString LineEditWithContextMenu::TextWith(const QString &inserted) const
{
    // Works on a copy and follows the field's own insertion: with "1010" and the middle "01"
    // selected, inserting "X" gives "1X0".
    QString result = text();
    if (hasSelectedText())
        return result.replace(selectionStart(), selectedText().size(), inserted);
    return result.insert(cursorPosition(), inserted);
}

void LineEditWithContextMenu::ShowRefusal(const QString &reason)
{
    m_refusal = reason;
    setToolTip(reason);
    // A hidden field shows no pop-up but keeps the reason, so the frame and the tool tip are there
    // once it is shown.
    if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, this);
    update();
}

void LineEditWithContextMenu::ClearRefusal()
{
    // With no refusal pending, a tool tip set elsewhere is left alone.
    if (m_refusal.isEmpty())
        return;
    m_refusal.clear();
    setToolTip(QString());
    QToolTip::hideText();
    update();
}

void LineEditWithContextMenu::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked out, so it cannot hide a plain Ctrl combination.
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
        case Qt::Key_A:
            // Selected, the value is replaced by what is typed next.
            selectAll();
            return;
        case Qt::Key_V:
            InsertChecked(QApplication::clipboard()->text());
            return;
        case Qt::Key_C:
            copy();
            return;
        default:
            break;
        }
    }

    switch (event->key()) {
    // These keys add no character, so they go to the base class without a check.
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
    // Keys without a character, other Ctrl combinations and entries of an unknown radix do nothing.
    if (typed.isEmpty() || !typed.at(0).isPrint() || modifiers == Qt::ControlModifier
        || AllowedCharacters(Radix(), m_width).isEmpty()) {
        event->ignore();
        return;
    }
    QString reason;
    // The whole resulting text is checked, since a character that is fine by itself can still make
    // the value too long or too large.
    if (RadixValue::Check(TextWith(typed), Radix(), m_width, true, &reason) != RadixValue::Valid) {
        ShowRefusal(reason);
        return;
    }
    ClearRefusal();
    // Taken before the key is handled, which removes the selection. setText below puts the cursor
    // at the end, so it is set back: typing "b" between "A" and "C" starts at 1, gives "ABC" and
    // leaves the cursor at 2.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    LineEditWithRadix::keyPressEvent(event);
    setText(text().toUpper());
    // Setting the text clears the flag of a user's edit, which this one is.
    setModified(true);
    setCursorPosition(start + typed.size());
}

void LineEditWithContextMenu::InsertChecked(const QString &pasted)
{
    // Trimming drops the blanks or line break that copied text often carries at its ends.
    const QString value = pasted.trimmed().toUpper();
    if (value.isEmpty())
        return;
    QString reason;
    if (RadixValue::Check(TextWith(value), Radix(), m_width, true, &reason) != RadixValue::Valid) {
        ShowRefusal(reason);
        return;
    }
    ClearRefusal();
    insert(value);
}

void LineEditWithContextMenu::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the frame lies on top of the field.
    LineEditWithRadix::paintEvent(event);
    if (m_refusal.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(MarkColor());
    // A one pixel outline reaches one pixel past the rectangle's width and height, so both are
    // reduced to keep it inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QString LineEditWithContextMenu::PadWithX(const QString &text, int width, const QString &radix)
{
    if (width == 1)
        return text.isEmpty() ? QStringLiteral("X") : text;
    if (radix == QLatin1String("bin"))
        return text.size() < width ? QString(width - text.size(), QLatin1Char('X')) + text : text;
    if (radix == QLatin1String("hex")) {
        // Rounds up to whole hex digits: width 10 needs (10 + 3) / 4 = 3, so "F" becomes "XXF".
        // Text that is already long enough is returned unchanged.
        const int digits = (width + 3) / 4;
        return text.size() < digits ? QString(digits - text.size(), QLatin1Char('X')) + text
                                    : text;
    }
    // A decimal digit stands for no fixed group of bits, so only an empty entry is filled, with a
    // single X.
    if (radix == QLatin1String("dec") || radix == QLatin1String("sdec"))
        return text.isEmpty() ? QStringLiteral("X") : text;
    return text;
}

void LineEditWithContextMenu::EditingFinished()
{
    // Padding completes what the user typed: a value put here by the program (a stored one shown
    // as it is) stays as it is when the user only looks at it.
    if (!isModified())
        return;
    const QString padded = PadWithX(text(), m_width, Radix());
    // setText also clears the modified flag, so a second editingFinished, such as focus loss after
    // Return, does not pad again.
    if (padded != text())
        setText(padded);
}
