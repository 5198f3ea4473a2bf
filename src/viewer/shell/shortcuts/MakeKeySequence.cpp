/*
 * Turns a key code and modifier bits into a key sequence by filtering the key, spelling the
 * combination out as text and letting Qt parse that text.
 */
#include "viewer/shell/shortcuts/MakeKeySequence.h"

#include <QKeySequence>
#include <QString>

bool MakeKeySequence(int key, int modifiers, QKeySequence &sequence)
{
    const bool accepted = (key >= Qt::Key_Space && key <= 0xFF)
                          || (key >= Qt::Key_Insert && key <= Qt::Key_PageDown)
                          || (key >= Qt::Key_F1 && key <= Qt::Key_F35);
    if (!accepted)
        return false;
    QString text;
    // Shift and Control with the S key build "Shift+Ctrl+S"; the order of the modifiers in the
    // text does not change the parsed sequence.
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    text += QKeySequence(key).toString(QKeySequence::PortableText);
    sequence = QKeySequence(text, QKeySequence::NativeText);
    return true;
}
