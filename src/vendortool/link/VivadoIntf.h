#pragma once

#include "vendortool/link/TclConsole.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

class AppArguments;
class CfgDB;
class QThread;
class VivadoIntfGuiWorker;
class VivadoPingWorker;

// The command interface to the user's running Vivado: every Tcl command for that Vivado goes
// through it. It owns the TCP console, keeps the link state (down, up, resuming) with its texts
// and signals, runs the keep-alive on the thread "VivadoPingWorker" and offers the checks callers
// make before their Vivado work.
//
// One command runs at a time under the command lock. A thread that already holds it (the GUI
// thread while the time-out dialog of its own command is open, whose event loop may deliver
// another request) gets LinkBusy at once instead of waiting for itself. The GUI thread, while it
// waits for the lock, shows the time-out or not-responding dialog that the holder asked for, so
// that a command of another thread can never wait for a GUI thread that waits for it.
class VivadoIntf : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 LinkBusy = 0x8001040c;
    // "Failed to create Vivado script."
    static constexpr qint32 ScriptFileFailed = qint32(0x80030413);
    // A reply that begins with this counts as a failure.
    static const char *const ErrorPrefix;
    // How long the GUI thread waits for the command lock before it looks for dialog requests.
    static constexpr int LockSliceMs = 5;

    explicit VivadoIntf(CfgDB *project, QObject *parent = nullptr);
    ~VivadoIntf() override;

    // Command operations: 0; TclConsole::ReplyTimedOut, TclConsole::Disconnected, or
    // TclConsole::LineBreakRefused for a command holding a line break (not sent); -1 when the
    // reply begins with "ERROR:"; LinkBusy when this thread holds the command lock already.
    qint32 Execute(const QString &command, QString *reply, int timeoutMs);
    // "source -notrace <path>", without time limit.
    qint32 SourceScript(const QString &path);
    // Runs a block of Tcl: written to a temporary file that is sourced without time limit and
    // removed afterwards; the script's result goes to reply. ScriptFileFailed when the file cannot
    // be written.
    qint32 SourceText(const QString &script, QString *reply);
    qint32 GetHierarchySeparator(QString *separator);
    QString LastCommand() const;
    QString LastReply() const;
    // -1 when the reply begins with "ERROR:" (case-sensitive), else 0; the reply becomes the last.
    qint32 ClassifyReply(const QString &reply);

    // Links to the Vivado named by "-ip_addr" and "-port_nr" when both were given.
    void ConnectFromArguments();
    void ConnectFromArguments(const AppArguments &arguments);
    // Stops the keep-alive, sends "close_server" while the link is up, closes the connection and
    // marks the link down.
    void Disconnect();
    // True when the link is up. While it is resuming, asks through the not-responding dialog (on
    // the GUI thread) and answers whether it came back; Abort there takes the link down. Down:
    // false, after a warning box when showMessage is set.
    bool CheckLink(bool showMessage);
    // True when the linked Vivado has a design open that is not an implementation run; false at
    // once in the RTL flow.
    bool CheckSynthesizedDesign();

    static QString DownTimeText(qint64 ms);

    bool IsLinkUp() const { return m_linkUp; }
    bool IsResuming() const { return m_resuming; }
    TclConsole *Console() { return &m_console; }
    // The keep-alive's timings, for tests; they take effect with the next keep-alive started.
    void SetPingTimings(int intervalMs, int pingTimeoutMs);

signals:
    void ConnectAck(bool ok);
    void VivadoConnected(bool connected, const QString &text = QString(), bool resuming = false);
    void Log(const QString &text, quint32 level, bool msgBox = false);
    void StartPing();

public slots:
    // Opens the link: every address in turn (each attempt goes to 127.0.0.1 at the port) until
    // one connects. 0, the last attempt's result, -1 for an empty list, or LinkBusy.
    int Connect(const QStringList &addresses, int port);
    void VivadoLinkTimeoutChanged(int ms);
    void EmitVivadoLinkUp();
    void EmitVivadoLinkDown();
    void EmitVivadoLinkRetrying();

private:
    qint32 SendCommand(const QString &command, QString *reply, int timeoutMs);
    void StartPingThread();
    void StopPingThread();
    void RemoveCollectionLimit();
    // The link goes down from any state (Disconnect, a failed connect, an aborted link).
    void MarkLinkDown();
    void DisconnectLocked();
    // False when the calling thread holds the lock already.
    bool LockCommands();
    void UnlockCommands();

    CfgDB *m_project;
    TclConsole m_console;
    std::atomic<bool> m_linkUp{false};
    std::atomic<bool> m_resuming{false};
    QElapsedTimer m_downTime;
    mutable std::mutex m_lastLock;
    QString m_lastCommand;
    QString m_lastReply;
    VivadoPingWorker *m_pingWorker = nullptr;
    QThread *m_pingThread = nullptr;
    int m_pingGeneration = 0;
    int m_pingIntervalMs;
    int m_pingTimeoutMs;
    std::timed_mutex m_commandLock;
    std::atomic<Qt::HANDLE> m_lockOwner{nullptr};
    VivadoIntfGuiWorker *m_guiWorker = nullptr;
};
