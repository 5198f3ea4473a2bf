/*
 * Asks the user whether to go on waiting for a Vivado command that timed out;
 * AskRetryFromAnyThread picks the route to the GUI thread, AskRetry runs the dialog there, and a
 * default RetryChoice stands for Abort.
 */
#include "vendortool/link/TclConsoleGuiWorker.h"

#include "foundation/messages/VelMsgBox.h"
#include "vendortool/dialogs/VivadoTimeoutDialog.h"

#include <QApplication>
#include <QMetaObject>

TclConsoleGuiWorker::TclConsoleGuiWorker(QObject *parent) : QObject(parent) {}

TclConsoleGuiWorker::RetryChoice TclConsoleGuiWorker::AskRetry(int currentTimeoutMs)
{
    RetryChoice choice;
    VivadoTimeoutDialog dialog(nullptr);
    dialog.SetTimeout(currentTimeoutMs);
    QString timeout = dialog.TimeoutText(currentTimeoutMs);
    if (timeout.isEmpty())
        timeout = tr("%1 ms").arg(currentTimeoutMs);
    if (!VelMsgBox::MayOpenDialog(nullptr, dialog.windowTitle(),
                                  tr("The Link With Vivado Timed Out: Vivado did not answer a command in time. "
                                     "Retry with another time-out (the time-out is %1), or abort?")
                                      .arg(timeout),
                                  tr("Abort; the command fails and the time-out stays %1.").arg(timeout)))
        return choice;
    dialog.exec();
    choice.retry = dialog.IsRetry();
    choice.timeoutMs = dialog.SelectedTimeout();
    choice.oldText = dialog.TimeoutText(currentTimeoutMs);
    choice.newText = dialog.SelectedTimeoutText();
    return choice;
}

TclConsoleGuiWorker::RetryChoice TclConsoleGuiWorker::AskRetryFromAnyThread(int currentTimeoutMs)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return RetryChoice();
    // The GUI thread calls straight through, because a blocking queued call to its own thread
    // would deadlock.
    if (VelMsgBox::IsGuiThread())
        return AskRetry(currentTimeoutMs);
    RetryChoice choice;
    // The call returns only after the lambda has run, so capturing the local choice by reference
    // holds. It needs the GUI thread to deliver this object's queued calls meanwhile.
    QMetaObject::invokeMethod(
        this, [this, &choice, currentTimeoutMs] { choice = AskRetry(currentTimeoutMs); },
        Qt::BlockingQueuedConnection);
    return choice;
}
