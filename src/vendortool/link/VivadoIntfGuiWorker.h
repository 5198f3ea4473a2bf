#pragma once

#include <QObject>

class VivadoIntf;

// The GUI-thread companion of VivadoIntf: runs the not-responding dialog for a link check made on
// any thread and returns whether the user aborted the link.
class VivadoIntfGuiWorker : public QObject
{
    Q_OBJECT

public:
    explicit VivadoIntfGuiWorker(VivadoIntf *link);

    // On the GUI thread. False at once when the link is no longer resuming, or when the dialog may
    // not open (dialogs off, nobody sees it).
    bool AskNotResponding();
    // From any thread; false (not aborted) when there is no GUI application to ask.
    bool AskNotRespondingFromAnyThread();

private:
    VivadoIntf *m_link;
};
