/*
 * Signals the press, then hands the event on to QComboBox.
 */
#include "ui/coreinsertion/run/ComboBox.h"

void ComboBox::mousePressEvent(QMouseEvent *event)
{
    emit MousePress();
    QComboBox::mousePressEvent(event);
}
