#pragma once

#include "foundation/platform/ToolProcess.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <functional>
#include <optional>

class QTextStream;

// The private Vivado of a generation run: started in Tcl mode on a start script that turns it into
// a line server, found through a hand-shake on a server of our own, then sent Tcl commands one line
// at a time. Both servers listen on 127.0.0.1 only, one hand-shake is taken, and the command
// connection goes to 127.0.0.1. Everything runs on the owner's thread; the waits serve its events.
class ShellIntf : public QObject
{
    Q_OBJECT

public:
    static constexpr int ExecutableNotFound = int(0x80010401);
    static constexpr int ShellFailedToStart = int(0x80010402);
    static constexpr int ReplyTimedOut = int(0x80010403);
    // A reply beginning with "ERROR:": the command failed in Vivado.
    static constexpr int UnexpectedReply = int(0x80010405);
    static constexpr int ShellDisconnected = int(0x80010408);
    static constexpr int VersionNotRetrieved = int(0x8001040b);
    // The command holds a line break of its own and was not sent.
    static constexpr int LineBreakRefused = int(0x8001040d);
    static constexpr int ServerFailed = int(0x80030401);
    static constexpr int ScriptResourceFailed = int(0x80030402);
    static constexpr int ScriptFileFailed = int(0x80030403);
    static constexpr int HandshakeFailed = int(0x80030405);
    static constexpr int TranscriptFailed = int(0x80030406);

    static constexpr quint32 DefaultReplyTimeoutMs = 900000;

    // The time limits; tests shorten them.
    struct Timings
    {
        int processStartMs = 30000;
        // How long Vivado may take from its start to the hand-shake.
        int handshakeMs = 600000;
        int connectMs = 1000;
        int versionOutputMs = 30000;
        int closeMs = 100;
    };

    explicit ShellIntf(QObject *parent = nullptr);
    ~ShellIntf() override;

    void SetTimings(const Timings &timings) { m_timings = timings; }
    // The engineering switch file read for the log options (the application folder's by default).
    void SetDbgCfgPath(const QString &path) { m_dbgCfgPath = path; }

    // Starts the shell; returns once the command connection is up, or with the failure.
    int Start();
    // Sends "exit", closes the connection and ends the process. Returns 0.
    int Close();
    // Writes the command (a line feed added when missing); a command with any other CR or LF would
    // arrive as several commands and is refused (LineBreakRefused, logged, nothing written). With a
    // reply pointer waits for the reply: timeout null for DefaultReplyTimeoutMs, 0 for no limit. acceptEmpty lets an empty
    // reply count as the answer. 0; ReplyTimedOut; ShellDisconnected when there is no connection
    // or it closes; UnexpectedReply when the reply begins with "ERROR:" (the reply is kept).
    int SendCommand(const QString &command, QString *reply, const quint32 *timeoutMs, bool acceptEmpty);
    // The line that goes out for the command: the command without one trailing line feed, then a
    // line feed. False, with line empty, when the command holds any other CR or LF.
    static bool CommandLine(const QString &command, QString *line);
    int Execute(const QString &command, QString *reply, int timeoutMs);
    // Runs a block of Tcl through a temporary file ("return 0" appended).
    int SourceText(const QString &script, QString *reply);
    int StartTranscript(bool open);
    QString TranscriptPath() const;
    int GetVivadoVersion(QString *version);

    // True while the command connection is up and Vivado runs.
    bool IsAlive() const;

    // The port of the hand-shake server while it listens.
    quint16 ServerPort() const { return m_serverPort; }
    // The folder of vivado: a generation gives its project's tool folder; until one is given, the
    // default tool folder of new projects (the saved setting "Quartus/Path").
    void SetToolFolder(const QString &folder);
    // "<tool folder>/vivado" (vivado.bat on Windows).
    QString VivadoExecutablePath() const;
    // The arguments Vivado is started with, after the log options of the switch file.
    QStringList StartArguments(const QString &scriptPath) const;
    // The version from "vivado -version" output: the line "Vivado vYYYY.N ..." followed by lines
    // beginning "SW Build" and "IP Build". 0, or VersionNotRetrieved (version emptied).
    static int FilterVersion(const QString &output, QString *version);

signals:
    void Log(const QString &text, uint level, bool msgBox = false);
    void VivadoStdOut(const QString &text);

public slots:
    void ServerNewConnection();
    void ServerReadyRead();
    void ClientReadyRead();
    void VivadoStdOutSlot();

private:
    int StartServer();
    int WriteServerScript();
    int OpenTranscript();
    void CloseTranscript();
    int ReadVersionFromExecutable(QString *version, bool *started);
    int VersionFromShell(QString *version);
    void LogCode(int code);
    // Serves this thread's events until done() holds or timeoutMs (0: none) has passed.
    bool WaitFor(const std::function<bool()> &done, int timeoutMs);

    QTcpServer m_server;
    QTcpSocket *m_handshake = nullptr;
    QTcpSocket m_client;
    QString m_clientAddress;
    quint16 m_serverPort = 0;
    QTemporaryFile m_startScript;
    ToolProcess m_process;
    bool m_connected = false;
    bool m_handshakeFailed = false;
    bool m_waiting = false;
    bool m_received = false;
    QTemporaryFile *m_transcriptFile = nullptr;
    QTextStream *m_transcript = nullptr;
    bool m_acceptEmpty = false;
    QString m_reply;
    QByteArray m_handshakeText;
    Timings m_timings;
    QString m_dbgCfgPath;
    std::optional<QString> m_toolFolder;
};
