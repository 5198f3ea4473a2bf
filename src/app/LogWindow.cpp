/*
 * Writes messages as HTML lines to a text view and, when switched on, to a log file, with an
 * optional message box. The other Log overloads lead to the one with showBox, which splits the
 * text and passes each line to AppendPlainHtml, where view and file are written together. Messages
 * from the UserFeedback relay arrive through queued connections and take the same path. SetLogFile
 * decides whether and where the file is written.
 */
#include "app/LogWindow.h"

#include "ui_LogWindow.h"

#include "foundation/messages/HtmlLog.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/UserFeedback.h"
#include "foundation/messages/VelMsgBox.h"

#include <QFile>
#include <QMenu>
#include <QStatusBar>

LogWindow::LogWindow(QWidget *parent) : QWidget(parent), ui(new Ui::LogWindow)
{
    ui->setupUi(this);
    // The signal is emitted only under the Qt::CustomContextMenu policy, which the form has to set
    // because this constructor does not.
    connect(ui->plainTextEdit, &QWidget::customContextMenuRequested, this,
            &LogWindow::ShowContextMenu);
}

LogWindow::~LogWindow()
{
    delete ui;
}

QSize LogWindow::sizeHint() const
{
    return QSize(500, 25);
}

QPlainTextEdit *LogWindow::TextView() const
{
    return ui->plainTextEdit;
}

void LogWindow::Log(const QString &text)
{
    Log(text, 0, false);
}

void LogWindow::Log(const QString &text, uint type)
{
    Log(text, type, false);
}

void LogWindow::Log(const QStringList &texts, uint type)
{
    for (const QString &text : texts)
        Log(text, type, false);
}

void LogWindow::Log(const QString &text, uint type, bool showBox)
{
    const QStringList lines = HtmlLog::StatusLines(text, type);
    // Logged before the box opens, so the text is already in the view while the box waits.
    for (const QString &line : lines)
        AppendPlainHtml(line);
    if (!showBox)
        return;
    const QString title = QLatin1String(ProductInfo::Title);
    // These boxes have this window as parent: MainWindow::ReportUnansweredBox knows them by it and
    // does not log their text again.
    if (type == 1)
        VelMsgBox::warning(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    else if (type == 2)
        VelMsgBox::critical(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    else
        VelMsgBox::information(this, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void LogWindow::AppendPlainHtml(const QString &html)
{
    ui->plainTextEdit->appendHtml(html);
    if (m_logToFile)
        HtmlLog::Append(m_logFileName, html + QLatin1String("<br>"));
}

void LogWindow::ClearAll()
{
    ui->plainTextEdit->clear();
}

void LogWindow::ShowContextMenu(const QPoint &pos)
{
    // The caller owns this menu, hence the delete after exec returns.
    QMenu *menu = ui->plainTextEdit->createStandardContextMenu();
    menu->addSeparator();
    menu->addAction(tr("Clear All"), this, &LogWindow::ClearAll);
    menu->exec(ui->plainTextEdit->mapToGlobal(pos));
    delete menu;
}

void LogWindow::SetLogFile(bool enable, const QString &projectFile)
{
    const QString oldName = m_logFileName;
    m_logToFile = enable;
    m_logFileName = HtmlLog::ProjectLogPath(projectFile, {QStringLiteral(".vpj")});
    // A save passes the same name again and must not wipe the log. Switching off with an empty
    // project name changes m_logFileName, so the same project opened later starts a new file.
    if (!enable || m_logFileName == oldName)
        return;
    if (QFile::exists(m_logFileName))
        QFile::remove(m_logFileName);
    // Goes through Log, so m_logToFile and m_logFileName must already be set for the header to
    // reach the new file.
    Log(QStringLiteral("%1 (%2)\n").arg(ProductInfo::TitleWithVersion(), ProductInfo::BuildText()),
        0, false);
}

void LogWindow::ConnectUserFeedback(QStatusBar *statusBar)
{
    m_statusBar = statusBar;
    // Call this once: a second call would connect the relay again and each message would arrive
    // twice. Queued delivery runs the slots in this window's thread, even for an emit from a
    // worker thread.
    UserFeedback *relay = UserFeedback::instance();
    connect(relay, &UserFeedback::ShowLogMessage, this,
            qOverload<const QString &, uint>(&LogWindow::ShowLogMessageSlot),
            Qt::QueuedConnection);
    connect(relay, &UserFeedback::ShowStatusMessage, this, &LogWindow::ShowStatusMessageSlot,
            Qt::QueuedConnection);
    connect(relay, &UserFeedback::ShowDialogMessage, this, &LogWindow::ShowDialogMessageSlot,
            Qt::QueuedConnection);
}

void LogWindow::ShowLogMessageSlot(const QString &text, uint type)
{
    Log(text, type, false);
}

void LogWindow::ShowLogMessageSlot(const QString &text)
{
    Log(text, 0, false);
}

void LogWindow::ShowStatusMessageSlot(const QString &text, int timeoutMs, bool log)
{
    if (m_statusBar)
        m_statusBar->showMessage(text, timeoutMs);
    if (log)
        Log(text, 0, false);
}

void LogWindow::ShowDialogMessageSlot(const QString &title, const QString &text, uint kind,
                                      bool log)
{
    if (log) {
        const uint level = kind == UserFeedback::Warning    ? 1
                           : kind == UserFeedback::Critical ? 2
                                                            : 0;
        Log(text, level, false);
    }
    const QString boxTitle = title.isEmpty() ? QString(QLatin1String(ProductInfo::Title)) : title;
    switch (kind) {
    case UserFeedback::Warning:
        VelMsgBox::warning(nullptr, boxTitle, text, QMessageBox::Ok, QMessageBox::NoButton);
        break;
    case UserFeedback::Critical:
        VelMsgBox::critical(nullptr, boxTitle, text, QMessageBox::Ok, QMessageBox::NoButton);
        break;
    case UserFeedback::Question:
        // The relay takes no answer back, so a question offers Ok alone and its result is dropped.
        VelMsgBox::question(nullptr, boxTitle, text, QMessageBox::Ok, QMessageBox::NoButton);
        break;
    default:
        VelMsgBox::information(nullptr, boxTitle, text, QMessageBox::Ok, QMessageBox::NoButton);
        break;
    }
}
