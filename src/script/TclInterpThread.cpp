#include "script/TclInterpThread.h"

#include "script/ConsoleStreams.h"
#include "script/TclCommandRegistry.h"
#include "script/TclCommandTable.h"
#include "script/TclLibrary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextDecoder>
#include <QThread>

#include <algorithm>
#include <cerrno>

// Part of Tcl's library since script cancellation came (8.6), though not of its public header:
// clears the cancellation of an evaluation that has unwound.
extern "C" int TclResetCancellation(Tcl_Interp *interp, int force);

namespace {

// Instance data of the two standard channels.
constexpr int kOutputChannel = 4;
constexpr int kErrorChannel = 8;

// What an evaluation that "exit" ended answers (with TCL_OK), and the message of its unwinding.
const char *const kExiting = "Exiting...";


int CloseChannel(ClientData, Tcl_Interp *)
{
    // Scripts cannot close the console's channels.
    return EINVAL;
}

int WriteChannel(ClientData instanceData, const char *buf, int toWrite, int *errorCodePtr)
{
    *errorCodePtr = 0;
    Tcl_SetErrno(0);
    TclInterpThread::Instance()->ChannelOutput(int(reinterpret_cast<quintptr>(instanceData)), buf,
                                               toWrite);
    return toWrite;
}

void WatchChannel(ClientData, int) {}

Tcl_ChannelType MakeChannelType(const char *name)
{
    Tcl_ChannelType type{};
    type.typeName = name;
    type.version = TCL_CHANNEL_VERSION_5;
    type.closeProc = &CloseChannel;
    type.outputProc = &WriteChannel;
    type.watchProc = &WatchChannel;
    return type;
}

Tcl_ChannelType s_console1 = MakeChannelType("console1");
Tcl_ChannelType s_console2 = MakeChannelType("console2");

void SetResult(Tcl_Interp *interp, const QString &text)
{
    Tcl_AppendResult(interp, TclLibrary::ToTcl(text).constData(), static_cast<char *>(nullptr));
}

int Usage(Tcl_Interp *interp, const char *format, const char *command)
{
    SetResult(interp, QString::fromLatin1(format).arg(TclLibrary::FromTcl(command)));
    return TCL_ERROR;
}

QString ObjText(Tcl_Obj *object)
{
    int length = 0;
    const char *text = Tcl_GetStringFromObj(object, &length);
    return TclLibrary::FromTcl(text, length);
}

} // namespace

TclInterpThread *TclInterpThread::Instance()
{
    static TclInterpThread *instance = new TclInterpThread();
    return instance;
}

TclInterpThread::TclInterpThread()
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    m_outDecoder.reset(utf8->makeDecoder());
    m_errDecoder.reset(utf8->makeDecoder());
}

TclInterpThread::~TclInterpThread() = default;

void TclInterpThread::Start()
{
    using Table = TclCommandTable<TclInterpThread>;
    Table::UnregisterAll();
    Table::Register(this, "clear", &TclInterpThread::ClearCmd,
                    QStringLiteral("Clears the Tcl console"));
    Table::Register(this, "history", &TclInterpThread::HistoryCmd,
                    QStringLiteral("Shows the commands history"));
    Table::Register(this, "dir", &TclInterpThread::DirCmd,
                    QStringLiteral("Shows the directory content"));
    Table::Register(this, "set_property", &TclInterpThread::SetPropertyCmd,
                    QStringLiteral("Set a property"));
    Table::Register(this, "get_property", &TclInterpThread::GetPropertyCmd,
                    QStringLiteral("Get a property"));
    Table::Register(this, "execute", &TclInterpThread::ExecuteCmd,
                    QStringLiteral("Execute an action"));
    Table::Register(this, "exit", &TclInterpThread::ExitCmd,
                    QStringLiteral("Exit Tcl interpreter"));
    m_interp = TclCommandRegistry::Instance()->Interp();
    CreateChannel(TCL_STDOUT, "stdout");
    CreateChannel(TCL_STDERR, "stderr");
}

void TclInterpThread::CreateChannel(int standard, const char *name)
{
    const bool output = standard == TCL_STDOUT;
    Tcl_Channel channel =
        Tcl_CreateChannel(output ? &s_console1 : &s_console2, name,
                          reinterpret_cast<ClientData>(quintptr(output ? kOutputChannel
                                                                       : kErrorChannel)),
                          TCL_WRITABLE);
    if (!channel)
        return;
    Tcl_SetChannelOption(nullptr, channel, "-translation", "lf");
    Tcl_SetChannelOption(nullptr, channel, "-buffering", "none");
    Tcl_SetChannelOption(nullptr, channel, "-encoding", "utf-8");
    Tcl_RegisterChannel(m_interp, channel);
    Tcl_SetStdChannel(channel, standard);
}

void TclInterpThread::Stop()
{
    TclCommandRegistry::Instance();
    TclCommandRegistry::DestroyInstance();
    m_interp = nullptr;
    // The thread's own Tcl data (standard channels, caches) goes with the interpreter.
    Tcl_FinalizeThread();
    m_stops.fetch_add(1, std::memory_order_release);
    emit ThreadStopped();
    // Back to the GUI thread, where the next console's interpreter object finds it; the thread
    // ends once this slot returns.
    QThread *thread = QThread::currentThread();
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    thread->quit();
}

void TclInterpThread::Eval(const char *script)
{
    // The script comes as Qt's UTF-8; the parser is given Tcl's own form of it, so that a typed
    // character holds the value the same character holds in a script file.
    const QByteArray text = TclLibrary::ToTcl(QString::fromUtf8(script));
    Evaluate([this, &text] { return Tcl_Eval(m_interp, text.constData()); });
}

void TclInterpThread::EvalFile(const QString &path)
{
    // As tclsh runs its script: the file's commands are evaluated at the top, so an error's info
    // ends with the file and line, and a "return -code" at the top is the file's own result.
    Tcl_Obj *file = Tcl_NewStringObj(TclLibrary::ToTcl(path).constData(), -1);
    Tcl_IncrRefCount(file);
    Evaluate([this, file] { return Tcl_FSEvalFileEx(m_interp, file, "utf-8"); });
    Tcl_DecrRefCount(file);
}

void TclInterpThread::Evaluate(const std::function<int()> &evaluation)
{
    m_evals.load(std::memory_order_acquire);
    m_exiting = false;
    const int code = evaluation();
    if (m_exiting) {
        ForgetExit();
        Tcl_ResetResult(m_interp);
        SetResult(m_interp, QLatin1String(kExiting));
        emit TclCmdDone(TCL_OK, GetString());
        return;
    }
    if (code == TCL_ERROR)
        emit TclErrorInfo(ErrorInfo());
    emit TclCmdDone(code, GetString());
}

QString TclInterpThread::ErrorInfo()
{
    Tcl_Obj *options = Tcl_GetReturnOptions(m_interp, TCL_ERROR);
    Tcl_IncrRefCount(options);
    Tcl_Obj *key = Tcl_NewStringObj("-errorinfo", -1);
    Tcl_IncrRefCount(key);
    Tcl_Obj *info = nullptr;
    QString text;
    if (Tcl_DictObjGet(nullptr, options, key, &info) == TCL_OK && info)
        text = ObjText(info);
    Tcl_DecrRefCount(key);
    Tcl_DecrRefCount(options);
    return text;
}

void TclInterpThread::ForgetExit()
{
    // The evaluation has unwound to its top: the interpreter takes the next command again (a
    // console somebody sees stays open when its window's close is refused).
    TclResetCancellation(m_interp, 1);
    // An event handler that ran "exit" (an "after" script) left its unwinding as a background
    // error, which the next event loop of a script would report: the errors still pending go, and
    // the handler the scripts chose stays.
    if (Tcl_Eval(m_interp, "interp bgerror {}") != TCL_OK)
        return;
    Tcl_Obj *handler = Tcl_DuplicateObj(Tcl_GetObjResult(m_interp));
    Tcl_IncrRefCount(handler);
    Tcl_DeleteAssocData(m_interp, "tclBgError");
    Tcl_Obj *restore[] = {Tcl_NewStringObj("interp", -1), Tcl_NewStringObj("bgerror", -1), Tcl_NewObj(), handler};
    for (Tcl_Obj *word : restore)
        Tcl_IncrRefCount(word);
    Tcl_EvalObjv(m_interp, 4, restore, TCL_EVAL_GLOBAL);
    for (Tcl_Obj *word : restore)
        Tcl_DecrRefCount(word);
    Tcl_DecrRefCount(handler);
}

QString TclInterpThread::GetString()
{
    return m_interp ? ObjText(Tcl_GetObjResult(m_interp)) : QString();
}

int TclInterpThread::CommandComplete(const char *text)
{
    return Tcl_CommandComplete(text);
}

void TclInterpThread::ChannelOutput(int channel, const char *bytes, int count)
{
    ConsoleStreams::Write(channel == kErrorChannel ? ConsoleStreams::Error : ConsoleStreams::Output,
                          QByteArray::fromRawData(bytes, count));
    QTextDecoder *decoder = channel == kErrorChannel ? m_errDecoder.get() : m_outDecoder.get();
    const QString text = decoder->toUnicode(bytes, count);
    if (text.isEmpty() || text == QLatin1String("\n"))
        return;
    emit AppendText(text);
}

qint32 TclInterpThread::ScriptCommand(const QString &action, const QString &path,
                                      const QStringList &values, QString &text)
{
    const ScriptCmd cmd(action, path, values);
    ScriptCmdReply reply;
    text.clear();
    m_commands.fetch_add(1, std::memory_order_release);
    emit ExecuteVeldrixCmd(cmd, reply);
    m_replies.load(std::memory_order_acquire);
    text = reply.Code() != 0 ? reply.Message() : reply.Result();
    return reply.Code();
}

int TclInterpThread::Bridge(const char *action, Tcl_Interp *interp, int argc, const char *argv[])
{
    // Each word is one value, blanks and all: a path or a name with blanks stays one value.
    const QString path = TclLibrary::FromTcl(argv[1]);
    QStringList values;
    for (int i = 2; i < argc; ++i)
        values << TclLibrary::FromTcl(argv[i]);
    // No command takes a NUL: a file name would end at it and name another file, and a project
    // file cannot hold it.
    if (path.contains(QChar(0)) || std::any_of(values.cbegin(), values.cend(), [](const QString &value) {
            return value.contains(QChar(0));
        })) {
        SetResult(interp, QStringLiteral("%1 %2 cannot be executed: a value contains a NUL character.")
                              .arg(QLatin1String(action), QString(path).replace(QChar(0), QLatin1String("\\0"))));
        return TCL_ERROR;
    }
    QString text;
    const qint32 code = ScriptCommand(QLatin1String(action), path, values, text);
    SetResult(interp, text);
    return code != 0 ? TCL_ERROR : TCL_OK;
}

int TclInterpThread::SetPropertyCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[])
{
    Tcl_ResetResult(interp);
    if (argc < 3)
        return Usage(interp, "Usage: %1 property_name property_values\n", argv[0]);
    return Bridge("set_property", interp, argc, argv);
}

int TclInterpThread::GetPropertyCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[])
{
    Tcl_ResetResult(interp);
    if (argc != 2)
        return Usage(interp, "Usage: %1 property_name\n", argv[0]);
    return Bridge("get_property", interp, argc, argv);
}

int TclInterpThread::ExecuteCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[])
{
    Tcl_ResetResult(interp);
    if (argc < 2)
        return Usage(interp, "Usage: %1 arguments\n", argv[0]);
    return Bridge("execute", interp, argc, argv);
}

int TclInterpThread::ClearCmd(ClientData, Tcl_Interp *, int, const char *[])
{
    emit ClearConsole();
    return TCL_OK;
}

int TclInterpThread::HistoryCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[])
{
    Tcl_ResetResult(interp);
    if (argc > 1)
        return Usage(interp, "Usage: %1\n", argv[0]);
    QString text;
    if (m_history) {
        for (int i = 0; i < m_history->size(); ++i)
            text += QStringLiteral("%1\t%2\n").arg(i + 1).arg(m_history->at(i));
    }
    SetResult(interp, text);
    return TCL_OK;
}

QString TclInterpThread::DirectoryListing(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                          QDir::Name | QDir::DirsFirst);
    QString text = QStringLiteral("Directory of : %1\n\n").arg(dir.absolutePath());
    for (const QFileInfo &entry : entries) {
        text += QStringLiteral("%1 %2 %3 %4\n")
                    .arg(entry.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm")), 16)
                    .arg(entry.isDir() ? QStringLiteral("<DIR>") : QString(), 5)
                    .arg(entry.size(), 10)
                    .arg(entry.fileName());
    }
    text += QStringLiteral("total %1\n").arg(entries.size());
    return text;
}

int TclInterpThread::DirCmd(ClientData, Tcl_Interp *interp, int, const char *[])
{
    SetResult(interp, DirectoryListing(QDir::currentPath()));
    return TCL_OK;
}

int TclInterpThread::ExitCmd(ClientData, Tcl_Interp *interp, int argc, const char *argv[])
{
    Tcl_ResetResult(interp);
    // As Tcl's own exit: an optional integer status, 0 without one.
    if (argc > 2)
        return Usage(interp, "wrong # args: should be \"%1 ?returnCode?\"", argv[0]);
    int status = 0;
    if (argc == 2 && Tcl_GetInt(interp, argv[1], &status) != TCL_OK)
        return TCL_ERROR;
    SetResult(interp, QLatin1String(kExiting));
    // The first exit of an evaluation tells the status.
    if (!m_exiting)
        emit Exit(status);
    m_exiting = true;
    // The program is ending: the whole evaluation unwinds from here, through every catch, loop,
    // procedure and event loop of the script (vwait, update), and no later line runs.
    Tcl_CancelEval(interp, Tcl_NewStringObj(kExiting, -1), nullptr, TCL_CANCEL_UNWIND);
    return TCL_ERROR;
}
