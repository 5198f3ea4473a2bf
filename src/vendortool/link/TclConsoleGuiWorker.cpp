#include "vendortool/link/TclConsoleGuiWorker.h"

#include "foundation/messages/VelMsgBox.h"
#include "vendortool/dialogs/VivadoTimeoutDialog.h"

#include <QApplication>
#include <QMetaObject>

TclConsoleGuiWorker::TclConsoleGuiWorker(QObject *parent) : QObject(parent) {}

TclConsoleGuiWorker::RetryChoice TclConsoleGuiWorker::AskRetry(int currentTimeoutMs)
{
    RetryChoice choice;
    if (!VelMsgBox::CheckShowDialogs(tr("The Link With Vivado Timed Out")))
        return choice;
    VivadoTimeoutDialog dialog(nullptr);
    dialog.SetTimeout(currentTimeoutMs);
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
    if (VelMsgBox::IsGuiThread())
        return AskRetry(currentTimeoutMs);
    RetryChoice choice;
    QMetaObject::invokeMethod(
        this, [this, &choice, currentTimeoutMs] { choice = AskRetry(currentTimeoutMs); },
        Qt::BlockingQueuedConnection);
    return choice;
}
