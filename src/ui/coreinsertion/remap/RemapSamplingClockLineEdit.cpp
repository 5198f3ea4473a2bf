/*
 * Announces the focus first, then lets QLineEdit handle the event.
 */
#include "ui/coreinsertion/remap/RemapSamplingClockLineEdit.h"

void RemapSamplingClockLineEdit::focusInEvent(QFocusEvent *event)
{
    emit HasFocus();
    QLineEdit::focusInEvent(event);
}
