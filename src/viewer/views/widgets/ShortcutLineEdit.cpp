/*
 * Turns raw key events into a shortcut. Each press or release first updates the modifier flags,
 * from which Prefix() builds the text before the key. A press of an accepted key then shows the
 * whole combination and emits NewShortcut, while another key shows just the prefix. A release only
 * refreshes the text.
 */
#include "viewer/views/widgets/ShortcutLineEdit.h"

#include <QKeyEvent>

ShortcutLineEdit::ShortcutLineEdit(QWidget *parent) : QLineEdit(parent)
{
}

bool ShortcutLineEdit::IsAccepted(int key)
{
    // The bounds leave out Escape, Tab, Backspace, Return and Enter, whose codes lie below
    // Key_Insert, and the modifiers, which lie between Key_PageDown and Key_F1.
    return (key >= 32 && key <= 255) || (key >= Qt::Key_Insert && key <= Qt::Key_PageDown) ||
           (key >= Qt::Key_F1 && key <= Qt::Key_F35);
}

QString ShortcutLineEdit::Prefix() const
{
    QString prefix;
    if (m_shift)
        prefix += QStringLiteral("Shift+");
    if (m_ctrl)
        prefix += QStringLiteral("Ctrl+");
    if (m_alt)
        prefix += QStringLiteral("Alt+");
    return prefix;
}

void ShortcutLineEdit::TrackModifier(int key, bool held)
{
    if (key == Qt::Key_Shift)
        m_shift = held;
    else if (key == Qt::Key_Control)
        m_ctrl = held;
    else if (key == Qt::Key_Meta || key == Qt::Key_Alt)
        m_alt = held;
}

void ShortcutLineEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    TrackModifier(key, true);
    const QString prefix = Prefix();
    if (!IsAccepted(key)) {
        setText(prefix);
        return;
    }
    const QString keyText = QKeySequence(key).toString(QKeySequence::PortableText);
    // Parsing and printing again normalises the modifier order: with Shift and Ctrl held, K gives
    // "Shift+Ctrl+K", shown as "Ctrl+Shift+K".
    const QKeySequence sequence = QKeySequence::fromString(prefix + keyText, QKeySequence::PortableText);
    setText(sequence.toString(QKeySequence::PortableText));
    emit NewShortcut(sequence);
}

void ShortcutLineEdit::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    TrackModifier(key, false);
    const QString prefix = Prefix();
    if (event->text().isEmpty()) {
        setText(prefix);
        return;
    }
    const QString keyText = QKeySequence(key).toString(QKeySequence::PortableText);
    setText(QKeySequence::fromString(prefix + keyText, QKeySequence::PortableText).toString(QKeySequence::PortableText));
}
