/*
 * Keeps one debug log's path, counter and clock behind a single lock, writes through
 * HtmlLog::Append and turns failed writes into a limited number of Log signals.
 */
#include "foundation/messages/MainAppDbgLog.h"

#include "foundation/messages/HtmlLog.h"


MainAppDbgLog *MainAppDbgLog::instance()
{
    static MainAppDbgLog log;
    return &log;
}

MainAppDbgLog::MainAppDbgLog(QObject *parent) : QObject(parent) {}

void MainAppDbgLog::SetFilePath(const QString &path)
{
    std::lock_guard<std::recursive_mutex> locker(m_lock);
    m_filePath = path;
    m_clock.start();
}

QString MainAppDbgLog::FilePath() const
{
    std::lock_guard<std::recursive_mutex> locker(m_lock);
    return m_filePath;
}

QString MainAppDbgLog::NextLineNumber()
{
    std::lock_guard<std::recursive_mutex> locker(m_lock);
    return QStringLiteral("%1").arg(m_lineCounter++, 6, 10, QLatin1Char('0'));
}

QString MainAppDbgLog::ElapsedText() const
{
    std::lock_guard<std::recursive_mutex> locker(m_lock);
    const qint64 ms = m_clock.isValid() ? m_clock.elapsed() : 0;
    // Minutes wrap at the hour: 3725042 ms gives "02:05:042".
    return QStringLiteral("%1:%2:%3")
        .arg((ms / 60000) % 60, 2, 10, QLatin1Char('0'))
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

void MainAppDbgLog::AppendToFile(const QString &text)
{
    // The lock is recursive because ReportAppendFailure takes it again while this method holds it.
    std::lock_guard<std::recursive_mutex> locker(m_lock);
    if (!HtmlLog::Append(m_filePath, text))
        ReportAppendFailure();
}

void MainAppDbgLog::ReportAppendFailure()
{
    std::lock_guard<std::recursive_mutex> locker(m_lock);
    if (m_appendFailures >= MaxFailureReports)
        return;
    QString text = QStringLiteral("Failed to append file \"%1\".").arg(m_filePath);
    // The fifth report, made with the counter at 4, announces the silence.
    if (m_appendFailures == MaxFailureReports - 1)
        text += QLatin1String(" Following such messages will be discarded.");
    // Counting before the emit bounds the reports even if a directly connected slot causes another
    // failure.
    ++m_appendFailures;
    emit Log(text, 2, false);
}
