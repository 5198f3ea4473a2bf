#pragma once

#include <QColor>
#include <QMap>
#include <QMetaType>
#include <QString>

// Formats the viewer's and the signal database's reports into time-stamped lines: coloured HTML
// lines for an HTML log file (with rotation of older files) and, when switched on, plain lines
// on standard output.
class VelLog
{
public:
    enum MessageType {
        Info = 0,
        Warning = 1,
        Error = 2,
        CriticalError = 3,
        Debug = 4,
        Broadcast = 5,
    };

    // How many older log files rotation keeps beside the current one ("<log>.1" ... "<log>.5").
    static constexpr int BackupCount = 5;

    explicit VelLog(void *owner = nullptr);
    virtual ~VelLog();

    VelLog(const VelLog &) = delete;
    VelLog &operator=(const VelLog &) = delete;

    // Formats one report and writes its lines; msgBox is part of the report signals' signature,
    // this class shows no box.
    virtual void Log(const QString &text, VelLog::MessageType type, bool msgBox = false);
    virtual void WritePlainLine(const QString &line);
    virtual void WriteHtmlLine(const QString &line);

    // "MMMM d hh:mm:ss - " of the current local time in front of the line.
    static QString PrependTimestamp(const QString &line);
    // A line built by Log as it reads in plain text (entities decoded; a tab reads as three blanks,
    // any other run of white space as one).
    static QString PlainText(const QString &htmlLine);

    bool PlainOutputEnabled() const { return m_plainOutput; }
    void SetPlainOutputEnabled(bool enabled) { m_plainOutput = enabled; }

    void SetColor(VelLog::MessageType type, const QColor &color);
    QString Color(VelLog::MessageType type) const { return m_colours.value(type); }
    QString Name(VelLog::MessageType type) const { return m_names.value(type); }

    void SetLogFile(bool enable, const QString &path, bool rotate);
    QString LogFilePath() const { return m_logFilePath; }
    bool LogToFile() const { return m_logToFile; }
    void RemoveLogFile();
    void RotateLogFiles();

    static VelLog::MessageType TypeFromSeverity(int severity);
    // Registers "VelLog::MessageType" so that report signals carrying it can be queued.
    static void RegisterMetaType();

private:
    bool m_logToFile = false;
    QString m_logFilePath;
    bool m_rotate = false;
    bool m_plainOutput = false;
    QMap<int, QString> m_colours;
    QMap<int, QString> m_names;
};

Q_DECLARE_METATYPE(VelLog::MessageType)
