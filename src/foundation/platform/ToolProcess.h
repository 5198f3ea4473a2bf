#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// An outside tool the program runs (a vendor tool of a generation, its version query): a QProcess
// whose child leads a process group of its own, so that the tool and every process it starts in
// turn (a wrapper script's children) are ended together. Every tool started through Start is on a
// process-wide record while it runs; StopAll ends them all at once from any thread, as the program
// does when it is told to end. Once StopAll has run, no further tool starts.
class ToolProcess : public QProcess
{
    Q_OBJECT

public:
    // A tool on the record: its program's file name and its process id.
    struct Running
    {
        QString program;
        qint64 pid = 0;
    };

    explicit ToolProcess(QObject *parent = nullptr);
    // Ends the tool's group when it still runs, and waits for the tool.
    ~ToolProcess() override;

    // QProcess::start, with the tool on the record while it runs. After StopAll nothing starts:
    // the process reports FailedToStart.
    void Start(const QString &program, const QStringList &arguments, OpenMode mode = ReadWrite);
    // Kills the tool and every process of its group (QProcess::kill ends the tool alone).
    void KillGroup();

    // Kills every tool on the record with its group, and refuses every later start. Returns the
    // tools it ended.
    static QList<Running> StopAll();
    // The tools on the record.
    static QList<Running> RunningTools();

protected:
    void setupChildProcess() override;

private:
    void Forget();

    qint64 m_pid = 0;
};
