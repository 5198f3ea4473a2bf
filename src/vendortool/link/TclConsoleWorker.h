#pragma once

#include "vendortool/link/HandOff.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

class QTcpSocket;

// The worker of the TCP link to the Tcl server of the user's Vivado. It lives on a thread of its
// own ("TclConsoleWorker"), owns the socket and handles one request at a time: a caller on any
// thread hands it a request and blocks, without serving its events, until the worker is done.
//
// Line protocol: a command goes out as one line (LF), the private shell's rule (TclCommandLine):
// one trailing LF is the line's own end; a command that holds any other line break (CR or LF, as a
// value with a line break inside braces gives) would arrive as several commands and is refused
// without anything being written. Its reply is every complete line available
// the first time lines are taken after the command was written, each decoded as UTF-8 up to its
// first NUL and stripped, joined with nothing between them. Lines that are already waiting when a
// command is written belong to earlier commands and are dropped.
class TclConsoleWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 ReplyTimedOut = 0x80010403;
    static constexpr qint32 Disconnected = 0x80010408;
    // The command holds a line break and was not sent.
    static constexpr qint32 LineBreakRefused = 0x8001040d;
    static constexpr int DefaultConnectTimeoutMs = 1000;
    // How long one wait for data lasts before the worker looks at its stop flag again.
    static constexpr int PollSliceMs = 50;
    // Bound of Stop's wait for the request loop to end.
    static constexpr int StopWaitMs = 10000;

    TclConsoleWorker();
    ~TclConsoleWorker() override;

    // The bytes that go out for the command: the command less one trailing LF, and one LF. False,
    // with line empty, when the command holds any other CR or LF.
    static bool FrameCommand(const QString &command, QByteArray *line);
    // The reply taken from complete received lines: each cut at its first NUL, decoded as UTF-8,
    // stripped, and joined with nothing between them.
    static QString DecodeReplyLines(const QList<QByteArray> &lines);

    // Request side (caller's thread); each blocks until the worker has finished the request.
    // 0 when connected, -1 when no connection was made within the connect time-out. The address
    // travels with the request but every attempt goes to 127.0.0.1.
    qint32 RequestConnect(const QString &address, quint16 port);
    void RequestDisconnect();
    // Writes the command and, with a reply pointer, waits for its reply (timeoutMs 0 or below:
    // without limit). 0, ReplyTimedOut or Disconnected (no connection, or it closed while
    // waiting), LineBreakRefused (nothing written, logged). After ReplyTimedOut the command stays in flight for RequestWait.
    qint32 RequestSend(const QString &command, QString *reply, int timeoutMs);
    // Goes on waiting for the reply of the command in flight, without sending anything.
    qint32 RequestWait(QString *reply, int timeoutMs);
    // Drops the connection and opens a new one to the same port, so that a late reply of a
    // command given up on never reaches a later command. 0 or -1 as RequestConnect.
    qint32 RequestReconnect();
    // Ends Run (also one that has not begun yet); returns once it has.
    void Stop();

    bool HasSocket() const { return m_hasSocket; }
    // Tests shorten the connect time-out.
    void SetConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    // Connection attempts made so far.
    int ConnectAttempts() const { return m_connectAttempts; }

signals:
    void Log(const QString &text, quint32 level, bool msgBox = false);

public slots:
    // The request loop (worker thread); returns when stopped.
    void Run();
    // Takes the complete lines received for the command in flight (worker thread).
    void ReadyRead();

private:
    enum RequestKind { ConnectRequest = 0, DisconnectRequest = 1, SendRequest = 2, WaitRequest = 3,
                       ReconnectRequest = 4 };

    qint32 Hand(RequestKind kind);
    qint32 ConnectSocket(quint16 port);
    void CloseSocket();
    qint32 SendAndWait();
    qint32 WaitForReply(QString *reply, int timeoutMs);
    void DropPendingInput();
    void EndCommand();

    QTcpSocket *m_socket = nullptr;
    std::atomic<bool> m_hasSocket{false};

    // The command in flight (worker thread only).
    QString *m_replyTarget = nullptr;
    bool m_pingInFlight = false;
    bool m_awaitingReply = false;
    bool m_replyArrived = false;
    quint16 m_port = 0;

    // The request being handed over; written by the caller before the request permit, read by
    // the worker after it, and the result the other way round.
    RequestKind m_kind = ConnectRequest;
    QString m_address;
    quint16 m_requestPort = 0;
    QString m_command;
    QString *m_reply = nullptr;
    int m_timeoutMs = 0;
    qint32 m_result = 0;

    HandOff m_requests;
    HandOff m_done;
    HandOff m_runEnded;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connectTimeoutMs{DefaultConnectTimeoutMs};
    std::atomic<int> m_connectAttempts{0};
};
