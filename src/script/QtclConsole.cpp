#include "script/QtclConsole.h"

#include "script/ScriptErrorText.h"
#include "script/TclWord.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <tcl.h>

namespace {

QtclConsole *s_instance = nullptr;

const char *const kBusy = "Command cannot be executed!";

} // namespace

QtclConsole *QtclConsole::Instance(QWidget *parent, const QString &welcomeText)
{
    if (!s_instance)
        s_instance = new QtclConsole(parent, welcomeText);
    return s_instance;
}

QtclConsole::QtclConsole(QWidget *parent, const QString &welcomeText)
    : QConsole(parent, welcomeText)
{
    connect(&m_interp, &TclInterp::ClearConsole, this, &QConsole::ClearConsole);
    connect(&m_interp, &TclInterp::AppendText, this, &QConsole::AppendText);
    connect(&m_interp, &TclInterp::ExitRequested, this, &QtclConsole::ExitRequested);
    SetPrompt(QStringLiteral("tcl> "), false);
}

QtclConsole::~QtclConsole()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void QtclConsole::SetRootHandler(QObject *root)
{
    m_interp.SetRootHandler(root);
    m_interp.SetHistory(&History());
    connect(&m_interp, &TclInterp::MessageChannel, this, &QConsole::MessageChannel,
            Qt::UniqueConnection);
}

bool QtclConsole::CommandIsComplete(const QString &command)
{
    // Tcl reads a command up to its first NUL, so completeness is judged with each NUL taken for
    // an ordinary character: a command of several lines holding one ends where it would end
    // without it, and reaches the evaluation, which refuses it whole, instead of its later lines
    // running as commands of their own.
    QString judged = command;
    judged.replace(QChar(0), QLatin1Char('_'));
    return m_interp.CommandComplete(judged.toUtf8().constData()) != 0;
}

QString QtclConsole::EvaluateCommand(const QString &command, int &code)
{
    // Events served while a command runs may start another one: it is refused, not queued
    // (waiting here would block the thread that serves the running one).
    if (!m_busy.tryLock()) {
        code = 1;
        return QLatin1String(kBusy);
    }
    if (command.isEmpty()) {
        m_busy.unlock();
        return QString();
    }
    // Tcl would run the command only up to the NUL (a pasted text may hold one): none of it runs.
    if (command.contains(QChar(0))) {
        m_busy.unlock();
        code = 1;
        return QStringLiteral("Command contains a NUL character and cannot be executed!");
    }
    QString expanded = command;
    if (command.startsWith(QLatin1Char('!'))) {
        bool ok = false;
        const int entry = command.mid(1).trimmed().toInt(&ok, 10);
        if (ok && entry >= 1 && entry <= History().size())
            expanded = HistoryEntry(entry - 1);
    }
    const QByteArray script = expanded.toUtf8();
    QString result;
    QString errorInfo;
    code = m_interp.Eval(script.constData(), result, errorInfo);
    if (code == TCL_ERROR)
        result = ScriptErrorText(result, errorInfo);
    QConsole::EvaluateCommand(expanded, code);
    m_busy.unlock();
    return result;
}

QString QtclConsole::EvaluateFile(const QString &fileName, const QString &command, int &code)
{
    if (!m_busy.tryLock()) {
        code = 1;
        return QLatin1String(kBusy);
    }
    QString result;
    QString errorInfo;
    code = m_interp.EvalFile(fileName, result, errorInfo);
    if (code == TCL_ERROR)
        result = ScriptErrorText(result, errorInfo);
    QConsole::EvaluateCommand(command, code);
    m_busy.unlock();
    return result;
}

QStringList QtclConsole::CompleteCommandName(const QString &command, QString &prefix)
{
    static const QRegularExpression separators(QStringLiteral("[[{;\\n]"));
    const int at = command.lastIndexOf(separators);
    const QString word = at >= 0 ? command.mid(at + 1) : command;
    prefix = at >= 0 ? command.left(at + 1) : QString();

    // The typed word is one argument of the query, never script text.
    const QByteArray query =
        QStringLiteral("info commands %1").arg(TclWord(word + QLatin1Char('*'))).toUtf8();
    QString result;
    if (m_interp.Eval(query.constData(), result) != 0 || result.isEmpty())
        return QStringList();
    QStringList names = result.split(QLatin1Char(' '));
    names.sort();
    return names;
}

QStringList QtclConsole::CompleteFileName(const QString &command, QString &prefix)
{
    const QString path = QDir(command).path();
    QString folder;
    QString pattern;
    prefix.clear();
    for (int from = 0; from < path.size(); ++from) {
        const QString suffix = path.mid(from);
        if (QFileInfo(suffix).isDir()) {
            folder = suffix;
            prefix = path;
            break;
        }
    }
    if (prefix.isEmpty()) {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) {
            const QString head = path.left(slash + 1);
            for (int from = 0; from < head.size(); ++from) {
                const QString suffix = head.mid(from);
                if (QFileInfo(suffix).isDir()) {
                    folder = suffix;
                    prefix = head;
                    pattern = path.mid(slash + 1);
                    break;
                }
            }
        }
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    QString separator;
    if (!prefix.isEmpty()) {
        if (!prefix.endsWith(QLatin1Char('/')))
            prefix += QLatin1Char('/');
    } else {
        prefix = command;
        const QString current = QDir::currentPath();
        separator = current.left(qMax(0, current.indexOf(QLatin1Char('/'))));
        if (!command.endsWith(QLatin1Char('/')))
            separator += QLatin1Char('/');
    }
    if (!pattern.endsWith(QLatin1Char('*')))
        pattern += QLatin1Char('*');

    const QFileInfoList entries = QDir(folder).entryInfoList(
        QStringList{pattern},
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::CaseSensitive,
        QDir::Name | QDir::DirsFirst);
    QStringList candidates;
    for (const QFileInfo &entry : entries)
        candidates << separator + entry.fileName() +
                          (entry.isDir() ? QStringLiteral("/") : QString());
    return candidates;
}
