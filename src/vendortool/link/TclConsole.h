#pragma once

#include "vendortool/link/TclConsoleWorker.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class TclConsoleGuiWorker;

// The client of the Tcl command server in the user's Vivado: connects, sends one command at a
// time and waits for its reply on the worker thread, with the default time-out of the saved
// setting "VivadoInt/DefaultTimeout" and, for interactive callers, the time-out dialog.
//
// A command that ran out of time is never sent again: Retry in the dialog waits on for the same
// reply. A command given up on (Abort, or a caller that does not ask) leaves the connection behind
// it: the console reconnects, so its late reply cannot be taken for the reply of a later command.
// The keep-alive ping is the exception; its late answers are recognised and dropped.
class TclConsole : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 900000;
    static constexpr qint32 ReplyTimedOut = TclConsoleWorker::ReplyTimedOut;
    static constexpr qint32 Disconnected = TclConsoleWorker::Disconnected;
    static constexpr qint32 LineBreakRefused = TclConsoleWorker::LineBreakRefused;
    static const char *const TimeoutKey;
    static const char *const PingCommand;
    static const char *const PongText;

    explicit TclConsole(QObject *parent = nullptr);
    ~TclConsole() override;

    // The saved default time-out (900000 ms when none is saved); it also becomes the default.
    int LoadTimeout();
    // Makes ms the default time-out and saves it.
    void SaveTimeout(int ms);
    int DefaultTimeout() const { return m_defaultTimeout; }

    // 0 when connected to 127.0.0.1 at the port, -1 when no connection was made in time.
    qint32 Connect(const QString &address, int port);
    void Disconnect();
    // Sends the command; with a reply pointer waits for the reply. timeoutMs -1 takes the default
    // time-out, 0 or below waits without limit. interactive allows the time-out dialog. Returns 0,
    // ReplyTimedOut, Disconnected, or LineBreakRefused for a command holding a CR or LF other than
    // one trailing LF (nothing is sent: the link carries one command per line).
    qint32 Send(const QString &command, QString *reply, int timeoutMs, bool interactive);

    // The companion that shows the time-out dialog on the GUI thread.
    TclConsoleGuiWorker *GuiWorker() const { return m_guiWorker; }

    void SetConnectTimeout(int ms) { m_worker->SetConnectTimeout(ms); }
    int ConnectAttempts() const { return m_worker->ConnectAttempts(); }

signals:
    void RunThread();
    void Log(const QString &text, quint32 level, bool msgBox = false);

public slots:
    // The default time-out in memory only (the options dialog saves the setting itself).
    void VivadoLinkTimeoutChanged(int ms);

private:
    TclConsoleWorker *m_worker = nullptr;
    QThread m_thread;
    std::atomic<int> m_defaultTimeout{DefaultTimeoutMs};
    TclConsoleGuiWorker *m_guiWorker = nullptr;
};
