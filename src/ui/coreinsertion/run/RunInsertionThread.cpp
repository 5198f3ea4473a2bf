#include "ui/coreinsertion/run/RunInsertionThread.h"

#include "coregen/constraints/IPConstraintsAltQPro.h"
#include "coregen/constraints/IPConstraintsAltQStd.h"
#include "coregen/export/IPExportAltQPro.h"
#include "coregen/export/IPExportAltQStd.h"
#include "devices/FpgaDb.h"
#include "foundation/app/DbgCfgIni.h"
#include "foundation/files/WholeFile.h"
#include "foundation/files/WorkFolder.h"
#include "foundation/platform/ExecutableName.h"
#include "foundation/messages/ReturnMessages.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/base/IpInsertBase.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/cache/IPCache.h"
#include "insertion/check/IPInsertAlt.h"
#include "insertion/generation/IPGenAlt.h"
#include "insertion/implementation/RunImplementation.h"
#include "project/CfgDB.h"
#include "ui/coreinsertion/run/InsertionProgress.h"
#include "vendortool/refclock/RefClockSharing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUuid>

#include <algorithm>

namespace {

const char *const IpName = "VELDRIX IP";
constexpr quint32 ProjectNotSaved = 0x80010004;

// Copies what it can; the first file that could not be copied, with the system's reason, goes to
// *failure when that is still empty.
void CopyFolder(const QString &source, const QString &target, QString *failure)
{
    const QDir from(source);
    QDir().mkpath(target);
    for (const QString &sub : from.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        CopyFolder(from.filePath(sub), target + '/' + sub, failure);
    for (const QString &file : from.entryList(QDir::Files)) {
        QString why;
        if (!WholeFile::Copy(from.filePath(file), target + '/' + file, &why) && failure->isEmpty())
            *failure = QStringLiteral("%1: %2").arg(target + '/' + file, why);
    }
}

} // namespace

RunInsertionThread::RunInsertionThread(InsertionProgress *progress, const QString &dbgCfgPath)
    : m_progress(progress), m_dbgCfgPath(dbgCfgPath.isEmpty() ? DbgCfgIni::DefaultPath() : dbgCfgPath)
{
}

RunInsertionThread::~RunInsertionThread()
{
    DeleteSteps();
    delete m_tempDir;
}

void RunInsertionThread::SetTimings(int synthesisStartMs, int implementationPollMs)
{
    m_synthesisStartMs = synthesisStartMs;
    m_implementationPollMs = implementationPollMs;
}

void RunInsertionThread::CreateSteps()
{
    m_coreInsertion = m_project->CoreInsertion();
    m_runInsertion = m_coreInsertion->RunInsertion();
    m_gen = new IPGenAlt(m_dbgCfgPath);
    m_gen->SetSynthesisStartTimeout(m_synthesisStartMs);
    m_insert = new IPInsertAlt;
    // The run works with the tools of the project it generates: the default folder of new
    // projects is anybody's to change meanwhile.
    QString version;
    QuartusVersionIn(m_runInsertion->EdaToolPath(), version);
    if (IsQuartusPro(version)) {
        m_constraints = new IPConstraintsAltQPro;
        m_export = new IPExportAltQPro;
    } else {
        m_constraints = new IPConstraintsAltQStd;
        m_export = new IPExportAltQStd;
    }
    m_implementation = new RunImplementation;
    m_implementation->SetPollInterval(m_implementationPollMs);
    for (IpInsertBase *step : std::initializer_list<IpInsertBase *>{m_gen, m_insert, m_constraints, m_export, m_implementation}) {
        if (m_progress) {
            IpInsertBase::ConnectToProgress(step, m_progress, this);
            // The step's lines go through the run, which gives its errors one box.
            disconnect(step, &IpInsertBase::Log, this, &RunInsertionThread::Log);
        }
        connect(step, &IpInsertBase::Log, this, &RunInsertionThread::StepLog);
    }
    m_gen->SetConfiguration(m_project);
    m_insert->SetConfiguration(m_project);
    m_constraints->SetConfiguration(m_project);
    m_export->SetConfiguration(m_project);
    m_implementation->SetImplementation(m_runInsertion->Implementation());
    m_implementation->SetVivadoIntf(m_vivado);
}

void RunInsertionThread::DeleteSteps()
{
    delete m_gen;
    delete m_insert;
    delete m_constraints;
    delete m_export;
    delete m_implementation;
    m_gen = nullptr;
    m_insert = nullptr;
    m_constraints = nullptr;
    m_export = nullptr;
    m_implementation = nullptr;
}

quint32 RunInsertionThread::CreateTempFolder()
{
    RemoveTempFolder();
    m_tempDir = new WorkFolder;
    // A folder that could not be made (or, the program ending, was refused) is not made here
    // either: the steps fail on it.
    if (m_tempDir->IsValid()) {
        QDir(m_tempDir->Path()).mkpath(QStringLiteral("scripts"));
        QDir(m_tempDir->Path()).mkpath(QStringLiteral("src"));
    }
    return 0;
}

bool RunInsertionThread::KeepTempDir() const
{
    for (const QStringList &words : DbgCfgIni(m_dbgCfgPath).MatchingLines(QStringLiteral("KeepTempDir"), DbgCfgIni::KeyMatch::FirstWord)) {
        if (words.size() == 3 && words.at(2).toLower().trimmed() == QLatin1String("true"))
            return true;
    }
    return false;
}

QString RunInsertionThread::SavedFolderName(const QString &path)
{
    const QString first = path + QStringLiteral("-saved");
    QString candidate = first;
    for (int counter = 2; QFileInfo::exists(candidate); ++counter)
        candidate = QStringLiteral("%1-%2").arg(first).arg(counter);
    return candidate;
}

void RunInsertionThread::RemoveTempFolder()
{
    if (!m_tempDir)
        return;
    if (KeepTempDir()) {
        const QString saved = SavedFolderName(m_tempDir->Path());
        QString failure;
        CopyFolder(m_tempDir->Path(), saved, &failure);
        if (!failure.isEmpty())
            emit Log(QStringLiteral("The work folder's copy %1 is not whole: %2.").arg(saved, failure), 1, false);
    }
    delete m_tempDir;
    m_tempDir = nullptr;
}

void RunInsertionThread::SaveProject()
{
    m_autoSaveDone = false;
    m_autoSaveStatus = 0;
    emit AutoSaveProjectFile();
    while (!m_autoSaveDone) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    m_autoSaveDone = false;
}

quint32 RunInsertionThread::RunSteps(int flow)
{
    const QString folder = m_tempDir->Path();
    m_gen->SetWorkFolder(folder);
    m_insert->SetWorkFolder(folder);
    m_constraints->SetOutputFolder(folder);
    m_export->SetOutputFolder(folder);

    quint32 status = 0;
    if (!m_cancelled)
        status = m_insert->CheckConfiguration(); // logs "Checking configuration..." itself
    if (m_vivado) {
        RefClockSharing sharing(m_coreInsertion->LinkSettings(), FpgaDb::Instance(), m_vivado, this);
        // Its warnings go out as the check step's own lines.
        connect(&sharing, &RefClockSharing::Log, m_insert, &IpInsertBase::EmitLog);
        m_coreInsertion->LinkSettings()->RefClock()->SetRefClockShared(sharing.IsRefClockShared());
    }
    if (status != 0 || m_cancelled)
        return status;

    QString edition, version;
    status = m_gen->DetectToolVersion(edition, version);
    if (status != 0 || m_cancelled)
        return status;
    m_constraints->SetToolVersion(version);
    const QString cached = m_runInsertion->UseCache() ? m_gen->Cache()->CachedCoreNetlist() : QString();
    // The Uuid of the core this run makes. The project takes it only once the core is made: until
    // then a save, an archive or a capture sees the core of the last completed generation, never
    // one that a failure or a cancel leaves unmade.
    QUuid coreUuid = m_newUuid;
    if (!cached.isEmpty()) {
        // A reused core keeps the project's Uuid unless the project's archive of that Uuid holds
        // another core (the configuration changed since that core was made): the Uuid would lead
        // a capture to that archive, so the reused core gets a Uuid, and below an archive, of its
        // own.
        bool uuidFound = false;
        qint32 index = -1;
        if (m_project->FindArchiveOfCurrentIp(&uuidFound, &index) || !uuidFound)
            coreUuid = m_coreInsertion->Uuid();
        IPCacheFileInfo::StampAccess(cached);
        emit Log(QStringLiteral("Reused %1 %2 from cache.").arg(QLatin1String(IpName), coreUuid.toString()), 0, false);
    }
    if (m_cancelled)
        return 0;
    m_gen->SetCoreUuid(coreUuid);
    status = m_gen->Generate(!cached.isEmpty());
    if (status != 0 || m_cancelled)
        return status;
    m_coreInsertion->SetUuid(coreUuid);
    m_project->EndSymLinkHold(true);
    // A core taken from the cache gets an archive too when this project holds none of it (a copy
    // of the project without its archives, or another project of the same configuration): the
    // capture page needs the archive of the core in the FPGA.
    bool uuidFound = false;
    qint32 index = -1;
    const bool cachedWithoutArchive =
        !cached.isEmpty() && !m_project->FindArchiveOfCurrentIp(&uuidFound, &index) && !uuidFound;
    if (m_gen->ExportedToCache() || cachedWithoutArchive) {
        m_project->ArchiveCurrent(true);
        SaveProject();
        if (m_autoSaveStatus != 0)
            return m_autoSaveStatus;
    }
    if (flow == 0) {
        if (!m_cancelled)
            status = m_insert->Insert(cached);
        if (status == 0 && !m_cancelled)
            status = m_constraints->Run();
    } else {
        if (!m_cancelled)
            status = m_constraints->Run();
        if (status == 0 && !m_cancelled)
            status = m_export->Export(cached);
    }
    return status;
}

void RunInsertionThread::StepLog(const QString &text, uint type, bool msgBox)
{
    if (!m_running || type != 2) {
        emit Log(text, type, msgBox);
        return;
    }
    // A step may repeat the failing code's text after its own reason.
    if (ErrorLogged(text))
        return;
    m_errors.append(text);
    if (msgBox)
        m_boxErrors.append(text);
    emit Log(text, type, false);
}

bool RunInsertionThread::ErrorLogged(const QString &text) const
{
    const QString lines = QLatin1Char('\n') + text + QLatin1Char('\n');
    return std::any_of(m_errors.cbegin(), m_errors.cend(), [&lines](const QString &error) {
        return (QLatin1Char('\n') + error + QLatin1Char('\n')).contains(lines);
    });
}

QString RunInsertionThread::TakeBoxErrors()
{
    const QString errors = m_boxErrors.join(QLatin1Char('\n'));
    m_errors.clear();
    m_boxErrors.clear();
    return errors;
}

void RunInsertionThread::Start()
{
    m_cancelled = false;
    TakeBoxErrors();
    CreateSteps();
    m_newUuid = QUuid::createUuid();
    const int flow = m_project->Flow();
    const bool implement = flow == 0 && m_runInsertion->Implementation()->Enable();

    if (!QFile::exists(ExecutablePath(m_runInsertion->EdaToolPath(), QStringLiteral("quartus.exe")))) {
        const QString missing = QStringLiteral("Could not find %1 executable.").arg(QStringLiteral("Quartus"));
        emit Log(missing, 2, true);
        DeleteSteps();
        emit SetButtonInsert();
        emit Ended(missing, false);
        emit Done();
        return;
    }

    // The core is made with the downstream link's SymLink flag on. The project holds it on while
    // the run goes and keeps it once the core is made, with the core's Uuid; a save meanwhile
    // writes the project's own value, which a run that makes no core gives back.
    m_project->HoldSymLinkForRun();
    emit SetButtonCancel();
    m_running = true;

    CreateTempFolder();
    quint32 status = RunSteps(flow);
    RemoveTempFolder();

    const QString what = QStringLiteral("%1 %2").arg(QLatin1String(IpName), flow == 1 ? QStringLiteral("generation")
                                                                                        : QStringLiteral("insertion"));
    // A failure is logged as its code's text (unless a step logged it) and the run's last line; its
    // one box holds the errors the steps asked a box for (their reason), the code's text and that
    // line. Errors of a run that goes on get their box before the run's own.
    QString failure;
    const auto fail = [this, &failure](const QString &code, const QString &last) {
        const bool logged = code.isEmpty() || ErrorLogged(code);
        const QString errors = TakeBoxErrors();
        emit Log(logged ? last : code + QLatin1Char('\n') + last, 2, false);
        QStringList box = {last};
        if (!code.isEmpty() && !errors.contains(code))
            box.prepend(code);
        if (!errors.isEmpty())
            box.prepend(errors);
        failure = box.join(QLatin1Char('\n'));
        emit ErrorBox(failure);
    };
    const auto askedErrorBox = [this] {
        const QString errors = TakeBoxErrors();
        if (!errors.isEmpty())
            emit ErrorBox(errors);
    };
    if (m_cancelled) {
        TakeBoxErrors();
        failure = QStringLiteral("%1 cancelled.").arg(what);
        emit Log(failure, 0, true);
    } else if (status != 0) {
        fail(ReturnMessages::instance()->GetMessageWithId(status), QStringLiteral("%1 failed.").arg(what));
    } else {
        askedErrorBox();
        emit Log(QStringLiteral("%1 completed successfully.").arg(what), 0, !implement);
        emit CoreGenerated();
        if (implement) {
            status = m_implementation->Run();
            if (m_cancelled) {
                TakeBoxErrors();
                failure = QStringLiteral("Implementation cancelled.");
                emit Log(failure, 0, true);
            } else if (status != 0) {
                fail(QString(), QStringLiteral("Implementation failed.\nPlease refer to the Vivado log window for more "
                                               "information."));
            } else {
                askedErrorBox();
                emit Log(QStringLiteral("Implementation completed successfully."), 0, true);
            }
        }
    }

    m_running = false;
    if (m_cancelled)
        emit CancelDone();
    DeleteSteps();
    m_project->EndSymLinkHold(false);
    emit SetButtonInsert();
    emit Ended(failure, m_cancelled);
    emit Done();
}

void RunInsertionThread::Cancel()
{
    if (!m_running) {
        emit CancelDone();
        return;
    }
    m_cancelled = true;
    if (m_insert)
        m_insert->SetCancelled(true);
    if (m_gen)
        m_gen->SetCancelled(true);
    if (m_implementation)
        m_implementation->Cancel(true);
    if (m_export)
        m_export->SetCancelled(true);
}

void RunInsertionThread::AutoSaveProjectFileDone()
{
    m_autoSaveDone = true;
}

void RunInsertionThread::AutoSaveProjectFileFailed()
{
    m_autoSaveStatus = ProjectNotSaved;
}

void RunInsertionThread::DrcReportClosed(bool)
{
}
