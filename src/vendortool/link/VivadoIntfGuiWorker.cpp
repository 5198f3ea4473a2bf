/*
 * Asks the user, on the thread this object lives in, what to do about a link that stopped
 * answering, and returns the choice as a bool. AskNotRespondingFromAnyThread calls
 * AskNotResponding directly on the GUI thread, or queues it to this object's thread and blocks
 * until the dialog is done.
 */
#include "vendortool/link/VivadoIntfGuiWorker.h"

#include "foundation/messages/VelMsgBox.h"
#include "vendortool/dialogs/VivadoNotRespondingDialog.h"
#include "vendortool/link/VivadoIntf.h"

#include <QApplication>

VivadoIntfGuiWorker::VivadoIntfGuiWorker(VivadoIntf *link) : m_link(link) {}

bool VivadoIntfGuiWorker::AskNotResponding()
{
    VivadoNotRespondingDialog dialog(nullptr);
    if (!VelMsgBox::MayOpenDialog(nullptr, dialog.windowTitle(),
                                  tr("Vivado is not responding. Try to resume the link, or confirm that it is "
                                     "aborted?"),
                                  tr("Try to Resume; the link comes back when Vivado answers again.")))
        return false;
    connect(m_link, qOverload<bool, const QString &, bool>(&VivadoIntf::VivadoConnected), &dialog,
            [&dialog](bool connected) { dialog.VivadoConnected(connected); });
    // The link state changes on this thread only: one that came back before the dialog was
    // built would never close it.
    if (!m_link->IsResuming())
        return false;
    dialog.exec();
    return dialog.IsLinkAborted();
}

bool VivadoIntfGuiWorker::AskNotRespondingFromAnyThread()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    if (VelMsgBox::IsGuiThread())
        return AskNotResponding();
    bool aborted = false;
    // A blocking queued call to the caller's own thread would deadlock, hence the direct call
    // above. The wait also keeps the captured local alive until the lambda has written it.
    QMetaObject::invokeMethod(
        this, [this, &aborted] { aborted = AskNotResponding(); }, Qt::BlockingQueuedConnection);
    return aborted;
}
