/*
 * Shows the boxes that worker threads ask for and hands the pressed button back to them. VelMsgBox
 * moves the object to the GUI thread and connects its four request signals to the slots here; each
 * slot adds its Kind and calls one shared helper, which shows the box, stores the answer and
 * releases the waiting thread.
 */
#include "foundation/messages/VelMsgBoxGuiWorker.h"

#include "foundation/messages/VelMsgBox.h"

#include "foundation/messages/VelMsgBoxHandOver.h"

namespace {

// Within this function the name "answer" means the output pointer, which hides the function's own
// name. The slots call theirs answerOut so that they can still call the helper.
void answer(VelMsgBox::Kind kind, QWidget *parent, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
            QMessageBox::StandardButton *answer, VelMsgBoxHandOver *done)
{
    // Returns once the box is closed. A standard QMessageBox runs its own event loop meanwhile, so
    // a second worker's request can open another box before this one is answered.
    const QMessageBox::StandardButton pressed =
        VelMsgBox::Present(kind, parent, title, text, buttons, defaultButton);
    // The answer is stored before the release, because the waiting thread reads it as soon as it
    // wakes. After Release both pointers may refer to a stack frame that is gone, so nothing may
    // touch them.
    if (answer)
        *answer = pressed;
    if (done)
        done->Release();
}

} // namespace

VelMsgBoxGuiWorker::VelMsgBoxGuiWorker(QObject *parent) : QObject(parent) {}

// Reached through the queued informationReq signal, while the emitting thread waits in
// VelMsgBox::Ask.
void VelMsgBoxGuiWorker::information(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton,
                                     QMessageBox::StandardButton *answerOut, VelMsgBoxHandOver *done)
{
    answer(VelMsgBox::Kind::Information, parent, title, text, buttons, defaultButton, answerOut,
           done);
}

void VelMsgBoxGuiWorker::question(QWidget *parent, const QString &title, const QString &text,
                                  QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton,
                                  QMessageBox::StandardButton *answerOut, VelMsgBoxHandOver *done)
{
    answer(VelMsgBox::Kind::Question, parent, title, text, buttons, defaultButton, answerOut, done);
}

void VelMsgBoxGuiWorker::warning(QWidget *parent, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton,
                                 QMessageBox::StandardButton *answerOut, VelMsgBoxHandOver *done)
{
    answer(VelMsgBox::Kind::Warning, parent, title, text, buttons, defaultButton, answerOut, done);
}

// Like the other slots, it must lead to exactly one release per request; a path that skipped it
// would leave the worker waiting.
void VelMsgBoxGuiWorker::critical(QWidget *parent, const QString &title, const QString &text,
                                  QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton defaultButton,
                                  QMessageBox::StandardButton *answerOut, VelMsgBoxHandOver *done)
{
    answer(VelMsgBox::Kind::Critical, parent, title, text, buttons, defaultButton, answerOut, done);
}
