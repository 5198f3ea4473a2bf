/*
 * Reports from any thread are emitted as a queued signal and handled later on the hub's thread,
 * where they go line by line to the log file and then, if asked, into a message box. The log path
 * and the on/off flag are plain members without a lock, so they are meant to be changed on the
 * thread that runs the slot.
 */
#include "foundation/messages/VelMsgHub.h"

#include "foundation/messages/HtmlLog.h"
#include "foundation/messages/VelMsgBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

VelMsgHub *VelMsgHub::instance(QWidget *parent)
{
    static VelMsgHub hub(parent);
    return &hub;
}

VelMsgHub::VelMsgHub(QWidget *boxParent) : m_boxParent(boxParent)
{
    // Reports are delivered on the GUI thread, also when the first use happens elsewhere.
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
    // Queued even for a caller on the hub's own thread: Log returns before anything is written,
    // and a modal box never runs inside the caller.
    connect(this, &VelMsgHub::LogToMainThread, this, &VelMsgHub::LogMainThread,
            Qt::QueuedConnection);
}

void VelMsgHub::Log(const QString &text, quint32 type, bool msgBox)
{
    emit LogToMainThread(text, type, msgBox);
}

void VelMsgHub::LogMainThread(const QString &text, quint32 type, bool msgBox)
{
    const QStringList lines = HtmlLog::StatusLines(text, type);
    for (const QString &line : lines)
        AppendToLogFile(line);
    if (!msgBox)
        return;
    const QString title = QStringLiteral("Undefined App");
    if (type == 1)
        VelMsgBox::warning(m_boxParent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    else if (type == 2)
        VelMsgBox::critical(m_boxParent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    else
        VelMsgBox::information(m_boxParent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void VelMsgHub::SetLogFile(bool enable, const QString &projectFile)
{
    const QString previous = m_logFilePath;
    m_logToFile = enable;
    m_logFilePath = HtmlLog::ProjectLogPath(
        projectFile, {QStringLiteral(".vpj"), QStringLiteral(".vbj")});
    // Only a changed path clears the file, so enabling the same project again goes on appending to
    // its log.
    if (enable && m_logFilePath != previous && QFile::exists(m_logFilePath))
        QFile::remove(m_logFilePath);
}

void VelMsgHub::RemoveLogFile()
{
    if (!m_logFilePath.isEmpty() && QFile::exists(m_logFilePath))
        QFile::remove(m_logFilePath);
}

void VelMsgHub::AppendToLogFile(const QString &line)
{
    if (m_logToFile)
        HtmlLog::Append(m_logFilePath, line + QLatin1String("<br>"));
}
