/*
 * Drives an insertion run from its settings page: edits go straight into the bound project, and
 * the insert button starts or cancels a worker on its own thread. An insert passes through the
 * summary, then the checks, and only then are thread and worker created and wired by signals.
 * While the run lasts, the worker asks this page to save the project or to show a design-rules
 * report, and the page answers by signal. The worker's Done leads to ThreadDone, which deletes
 * both objects and announces the end. The worker pointer is the one mark of a run, so it is set
 * and cleared on the GUI thread alone.
 */
#include "ui/coreinsertion/run/RunInsertion.h"

#include "ui_RunInsertion.h"

#include "foundation/app/ImageResources.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/app/ServeEventsUntil.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/messages/VelMsgBox.h"
#include "insertion/base/RunSettingsChecks.h"
#include "insertion/check/IPInsertAlt.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"
#include "script/ConsoleStreams.h"
#include "ui/coreinsertion/run/DrcErrorsDialog.h"
#include "ui/coreinsertion/run/IPCacheManagerDialog.h"
#include "ui/coreinsertion/run/InsertionProgress.h"
#include "ui/coreinsertion/run/IpInsertionSummaryDialog.h"
#include "ui/coreinsertion/run/RunInsertionThread.h"
#include "ui/coreinsertion/run/chCiRunInsertion.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>

namespace {

const QString IpName = QStringLiteral("VELDRIX IP");

} // namespace

RunInsertion::RunInsertion(QWidget *parent) : QWidget(parent), ui(new Ui::RunInsertion)
{
    ImageResources::Load();
    const QString name = objectName();
    ui->setupUi(this);
    if (!name.isEmpty())
        setObjectName(name);
    ui->vivadoInstallationFolder_label->setText(tr("Quartus installation folder"));

    // Alpha 0 hides whatever the style paints with the shadow colour around the scroll area.
    QPalette transparentShadow = palette();
    transparentShadow.setColor(QPalette::Shadow, QColor(0, 0, 0, 0));
    ui->scrollArea->setPalette(transparentShadow);
    ui->scrollAreaWidgetContents->setPalette(transparentShadow);

    connect(ui->insertionProgress_widget, &InsertionProgress::Log, this,
            [this](const QString &text, uint type, bool box) { emit Log(text, type, box); });
    m_scriptHandler = std::make_unique<chCiRunInsertion>(this);
}

RunInsertion::~RunInsertion()
{
    if (m_worker) {
        // The run is cancelled and waited for while its project still exists. Nothing of the
        // worker reaches this half-destroyed page any more; its save hand-shake answers itself
        // (without saving). Events go on meanwhile: a step may wait for an answer of the GUI thread.
        disconnect(m_worker, nullptr, this, nullptr);
        // This also cuts StopThread, which is why the cancel below is posted to the worker
        // directly instead of being emitted.
        disconnect(this, nullptr, m_worker, nullptr);
        // The direct connection runs the answer on the thread that emits the request, so the
        // worker does not depend on this page for it.
        connect(m_worker, &RunInsertionThread::AutoSaveProjectFile, m_worker,
                &RunInsertionThread::AutoSaveProjectFileDone, Qt::DirectConnection);
        QMetaObject::invokeMethod(m_worker, &RunInsertionThread::Cancel, Qt::QueuedConnection);
        // IsRunning cannot be the condition here: ThreadDone is disconnected, so nothing would
        // clear the worker pointer. The flag is still set because its connection has the worker,
        // not this page, as context.
        ServeEventsUntil([this] { return m_runEnded.load(); });
        EndThread();
    }
    delete m_waitDialog;
    delete ui;
}

void RunInsertion::CancelAndWait()
{
    if (!IsRunning())
        return;
    CancelInsertion();
    // The run's end (ThreadDone, queued from the worker's thread) deletes the worker.
    ServeEventsUntil([this] { return !IsRunning(); });
}

void RunInsertion::SetRunOptions(const QString &dbgCfgPath, int synthesisStartMs, int implementationPollMs)
{
    // Only stored here; StartInsertion hands the values to the next worker, and a run in progress
    // keeps those it was given.
    m_dbgCfgPath = dbgCfgPath;
    m_synthesisStartMs = synthesisStartMs;
    m_implementationPollMs = implementationPollMs;
}

InsertionProgress *RunInsertion::Progress() const
{
    return ui->insertionProgress_widget;
}

QPushButton *RunInsertion::InsertButton() const
{
    return ui->insert_pushButton;
}

int RunInsertion::Flow() const
{
    // Without a project the flow reads as 0, so the page shows the netlist wording.
    return m_project ? m_project->Flow() : 0;
}

void RunInsertion::SetConfiguration(CfgDB *project)
{
    m_project = project;
    m_coreInsertion = project ? project->CoreInsertion() : nullptr;
    m_runInsertion = m_coreInsertion ? m_coreInsertion->RunInsertion() : nullptr;
    if (m_runInsertion) {
        // The project's folder is shown (red when it is no folder) and not stored again: storing
        // would make it the default of new projects, which a page being filled has no say in.
        QLineEdit *tool = ui->vivadoInstallationFolder_lineEdit;
        const bool toolBlocked = tool->blockSignals(true);
        tool->setText(m_runInsertion->EdaToolPath());
        tool->blockSignals(toolBlocked);
        // The blocked signal keeps the textChanged slot from running, so the colouring has to be
        // asked for by hand.
        MarkToolFolder(tool->text());
        // Signals are blocked for these two as well, since their slots would write the text just
        // read back into the project. The earlier blocking state is restored rather than simply
        // switched off.
        for (QLineEdit *edit : {ui->veldrixIpInstanceName_lineEdit, ui->outputFolder_lineEdit}) {
            const bool blocked = edit->blockSignals(true);
            edit->setText(edit == ui->veldrixIpInstanceName_lineEdit ? m_runInsertion->IpInstanceName()
                                                                     : m_runInsertion->OutputFolder());
            edit->blockSignals(blocked);
        }
    }
    ui->insertionProgress_widget->SetConfiguration(project);
}

void RunInsertion::SetVivadoIntf(VivadoIntf *vivado)
{
    m_vivado = vivado;
    ui->insertionProgress_widget->SetVivadoIntf(vivado);
}

void RunInsertion::AllowDrcCheck(bool allow)
{
    // Changes the progress list only; SetAllowDrcCheck also stores the choice in the project.
    ui->insertionProgress_widget->AllowDrcCheck(allow);
}

void RunInsertion::Refresh()
{
    if (m_runInsertion) {
        // Blocked so that showing the stored value does not count as a user's change and get
        // stored again.
        const bool blocked = ui->useIpCache_checkBox->blockSignals(true);
        ui->useIpCache_checkBox->setChecked(m_runInsertion->UseCache());
        ui->useIpCache_checkBox->blockSignals(blocked);
    }
    ui->insertionProgress_widget->Refresh();
    // The output folder matters to the RTL flow alone, the same condition under which
    // CheckOutputFolder does its work.
    const bool rtl = Flow() == 1;
    for (QWidget *w : {static_cast<QWidget *>(ui->outputFolder_label), static_cast<QWidget *>(ui->outputFolder_lineEdit),
                       static_cast<QWidget *>(ui->outputFolder_pushButton)})
        w->setVisible(rtl);
    SetButtonInsert();
}

void RunInsertion::Select()
{
    emit RequestSelect();
}

quint32 RunInsertion::Start()
{
    // A run in progress is left alone and reported as 0, so a second start neither disturbs it nor
    // looks like a refusal.
    return IsRunning() ? 0 : InsertClicked();
}

int RunInsertion::Stop()
{
    if (IsRunning())
        CancelInsertion();
    return 0;
}

QString RunInsertion::Status() const
{
    return ui->insertionProgress_widget->Status();
}

void RunInsertion::SetInstallationFolder(const QString &folder)
{
    // Goes through the textChanged slot like typed text: the field takes any text, but the project
    // stores it only when it names an existing folder.
    ui->vivadoInstallationFolder_lineEdit->setText(folder);
}

QString RunInsertion::InstallationFolder() const
{
    return ui->vivadoInstallationFolder_lineEdit->text();
}

void RunInsertion::SetInstanceName(const QString &name)
{
    ui->veldrixIpInstanceName_lineEdit->setText(name);
}

QString RunInsertion::InstanceName() const
{
    return ui->veldrixIpInstanceName_lineEdit->text();
}

void RunInsertion::SetOutputFolder(const QString &folder)
{
    ui->outputFolder_lineEdit->setText(folder);
}

QString RunInsertion::OutputFolder() const
{
    return ui->outputFolder_lineEdit->text();
}

void RunInsertion::SetUseIpCache(bool on)
{
    // The project is updated through the stateChanged slot, which Qt calls only when the state
    // really changes.
    ui->useIpCache_checkBox->setChecked(on);
}

bool RunInsertion::UseIpCache() const
{
    return ui->useIpCache_checkBox->isChecked();
}

void RunInsertion::SetAllowDrcCheck(bool allow)
{
    if (m_runInsertion)
        m_runInsertion->SetAllowDrcCheck(allow);
    ui->insertionProgress_widget->AllowDrcCheck(allow);
}

bool RunInsertion::AllowDrcCheckSetting() const
{
    return m_runInsertion && m_runInsertion->AllowDrcCheck();
}

void RunInsertion::SetDesignRulesCheck(bool on)
{
    ui->insertionProgress_widget->SetDesignRulesCheck(on);
}

bool RunInsertion::DesignRulesCheck() const
{
    return ui->insertionProgress_widget->DesignRulesCheck();
}

InsertionProgressImpl *RunInsertion::ImplementationItem() const
{
    return ui->insertionProgress_widget->ImplementationItem();
}

void RunInsertion::DeviceChanged()
{
    // Hands the progress list the same project again; the page's own fields are not refilled.
    ui->insertionProgress_widget->SetConfiguration(m_project);
}

void RunInsertion::on_insert_pushButton_clicked()
{
    if (IsRunning())
        CancelInsertion();
    else
        InsertClicked();
}

quint32 RunInsertion::InsertClicked()
{
    // Made anew for each insert, so it reflects the settings of this moment. Its result is ignored
    // because it offers no way to refuse the run.
    IpInsertionSummaryDialog summary;
    summary.SetFlow(Flow());
    if (m_runInsertion) {
        summary.SetImplementDesign(m_runInsertion->Implementation()->Enable());
        summary.SetGenerateBitstream(m_runInsertion->Implementation()->RunBitGen());
    }
    summary.exec();
    return StartInsertion();
}

void RunInsertion::LogCheck(const QString &text, quint32 type, bool box)
{
    // Type 2 is an error. When a check logs several, the last one stays and becomes the text of
    // LastFailure.
    if (type == 2)
        m_refusal = text;
    emit Log(text, type, box);
}

quint32 RunInsertion::StartInsertion()
{
    // The outcome of the previous run is cleared before the checks, so a refusal can't be mistaken
    // for an older failure. The checks then run in order and stop at the first nonzero status; for
    // instance, a refused instance name means that neither the device nor the output folder is
    // looked at.
    m_lastFailure.clear();
    m_lastCancelled = false;
    m_refusal.clear();
    quint32 status = CheckInstanceName();
    if (status == 0)
        status = CheckDevice();
    if (status == 0)
        status = CheckOutputFolder();
    if (status != 0) {
        // A check that says why only in its box is told by its code.
        m_lastFailure = m_refusal.isEmpty() ? ReturnMessages::instance()->GetMessageWithId(status) : m_refusal;
        return status;
    }
    // I2C pins that the part's authored pin table cannot confirm: the run's check step logs the
    // warning; where nobody sees the log, it goes to the standard output as well.
    const QString unconfirmed = IPInsert::I2cPinWarning(*m_project->CoreInsertion()->LinkSettings(), Flow());
    if (!unconfirmed.isEmpty())
        ConsoleStreams::WriteLine(ConsoleStreams::Output, QStringLiteral("Warning : ") + unconfirmed);

    // The rows of the last run go here, before the run exists, so that its last step is never
    // taken for this run's (the run reports its first step only after it has started).
    ui->insertionProgress_widget->Reset();
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("RunInsertionThread"));
    m_worker = new RunInsertionThread(ui->insertionProgress_widget, m_dbgCfgPath);
    m_worker->SetTimings(m_synthesisStartMs, m_implementationPollMs);

    // Connections made before moveToThread still work across threads: Qt picks direct or queued
    // delivery at each emit, from the thread the receiver lives on then.
    connect(m_worker, &RunInsertionThread::DisplayDrcReport, this, &RunInsertion::DisplayDrcReport);
    connect(this, &RunInsertion::DrcReportClosed, m_worker, &RunInsertionThread::DrcReportClosed);
    m_worker->SetConfiguration(m_project);
    m_worker->SetVivadoIntf(m_vivado);
    // From here the worker's slots run on the new thread when reached by signal, so configuration
    // by plain calls has to come before this line.
    m_worker->moveToThread(m_thread);
    connect(this, &RunInsertion::StartThread, m_worker, &RunInsertionThread::Start);
    connect(this, &RunInsertion::StopThread, m_worker, &RunInsertionThread::Cancel);
    connect(this, &RunInsertion::AutoSaveProjectFileFailed, m_worker, &RunInsertionThread::AutoSaveProjectFileFailed);
    connect(this, &RunInsertion::AutoSaveProjectFileDone, m_worker, &RunInsertionThread::AutoSaveProjectFileDone);
    connect(m_worker, &RunInsertionThread::SetButtonCancel, this, &RunInsertion::SetButtonCancel);
    connect(m_worker, &RunInsertionThread::SetButtonInsert, this, &RunInsertion::SetButtonInsert);
    connect(m_worker, &RunInsertionThread::AutoSaveProjectFile, this, &RunInsertion::AutoSaveProjectFile);
    connect(m_worker, &RunInsertionThread::CancelDone, this, &RunInsertion::CancelInsertionDone);
    connect(m_worker, &RunInsertionThread::Done, this, &RunInsertion::ThreadDone);
    connect(m_worker, &RunInsertionThread::CoreGenerated, this, &RunInsertion::CoreGenerated);
    // With this page as context the lambda runs on the GUI thread. It is queued ahead of
    // ThreadDone, so LastFailure and LastRunCancelled are already set when RunEnded goes out.
    connect(m_worker, &RunInsertionThread::Ended, this, [this](const QString &failure, bool cancelled) {
        m_lastFailure = failure;
        m_lastCancelled = cancelled;
    });
    connect(m_worker, &RunInsertionThread::ErrorBox, this, &RunInsertion::ShowErrorBox);
    connect(m_worker, &RunInsertionThread::Log, this,
            [this](const QString &text, quint32 type, bool box) { emit Log(text, type, box); });
    // Reset before the thread starts, or the destructor would take the end of an earlier run for
    // the end of this one. The direct connection sets the flag on the worker's thread, without
    // needing the GUI event loop; hence the atomic.
    m_runEnded = false;
    connect(m_worker, &RunInsertionThread::Done, m_worker, [this] { m_runEnded = true; }, Qt::DirectConnection);

    ++m_runsStarted;
    m_thread->start(QThread::InheritPriority);
    // Queued to the worker, so Start runs once the new thread's event loop is up. The 0 returned
    // below means started, not completed.
    emit StartThread();
    return 0;
}

void RunInsertion::CancelInsertion()
{
    const QString text = tr("Cancelling %1 %2...").arg(IpName, Flow() == 1 ? tr("generation") : tr("insertion"));
    emit Log(text, 0, false);
    // Only a request: the run goes on until the worker reacts. The page stays in the cancelling
    // state until CancelInsertionDone or ThreadDone ends it.
    emit StopThread();
    // Keeps a second click from asking for another cancel while this one is pending.
    ui->insert_pushButton->setEnabled(false);
    delete m_waitDialog;
    // A range of 0 to 0 makes the bar indeterminate, as nobody knows how long the current step
    // will take to stop.
    m_waitDialog = new QProgressDialog(text, QString(), 0, 0, this);
    m_waitDialog->setWindowTitle(QStringLiteral("VELDRIX Dashboard"));
    m_waitDialog->setCancelButton(nullptr);
    // Without this Qt would hold the dialog back for its default delay.
    m_waitDialog->setMinimumDuration(0);
    m_waitDialog->show();
}

void RunInsertion::EndCancelWait()
{
    // Runs for the worker's CancelDone and again at the end of the run, in either order, and also
    // for runs never cancelled. Deleting a null pointer does nothing, and clearing it below keeps
    // the second call harmless.
    ui->insert_pushButton->setEnabled(true);
    delete m_waitDialog;
    m_waitDialog = nullptr;
}

void RunInsertion::CancelInsertionDone()
{
    EndCancelWait();
}

void RunInsertion::EndThread()
{
    // Done is the worker's last signal of its run: its loop returns as soon as it takes the quit.
    m_thread->quit();
    // The worker may be deleted from this thread only after its own thread has finished, so the
    // wait must come before both deletes. It blocks the GUI thread, which is why callers get here
    // only once Done has been emitted.
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
}

void RunInsertion::ThreadDone()
{
    // Nothing is left to end when the thread has already been taken down.
    if (!m_worker)
        return;
    EndThread();
    // A cancel that reached the thread after its loop had ended is never answered: the wait ends
    // with the run.
    EndCancelWait();
    // Emitted last, with the pointers cleared and the button enabled, so a listener sees IsRunning
    // as false and may start the next run at once.
    emit RunEnded();
}

void RunInsertion::ShowErrorBox(const QString &text)
{
    VelMsgBox::critical(this, QLatin1String(ProductInfo::Title), text, QMessageBox::Ok, QMessageBox::NoButton);
}

quint32 RunInsertion::AutoSaveProjectFile()
{
    // Starts as false, so a save that nobody handles counts as failed. The pointer leads to this
    // stack variable: whoever handles the signal must write the result before the emit returns,
    // which rules out a queued connection.
    bool saved = false;
    emit SaveProjectFile(&saved);
    const quint32 status = saved ? 0 : ProjectNotSaved;
    // The worker learns of a failed save before the hand-shake ends, and ends the run with it.
    if (status != 0)
        emit AutoSaveProjectFileFailed();
    emit AutoSaveProjectFileDone();
    return status;
}

quint32 RunInsertion::CheckInstanceName()
{
    // Without a bound project there is no name to check, and the insert is refused with the same
    // code as for a missing name.
    if (!m_runInsertion)
        return NoInstanceName;
    return RunSettingsChecks::CheckInstanceName(*m_runInsertion);
}

quint32 RunInsertion::CheckDevice()
{
    if (!m_project)
        return RunSettingsChecks::FpgaNotFound;
    const CfgDBLinkSettings &link = *m_project->CoreInsertion()->LinkSettings();
    // The general check comes first; the family and pin checks below dereference the part and rely
    // on it having passed. Each stage returns its own code, 0 meaning that the part is accepted.
    if (const quint32 status = RunSettingsChecks::CheckDevice(
            link, [this](const QString &text, quint32 type, bool box) { LogCheck(text, type, box); }))
        return status;
    // A family no Quartus builds, or I2C pins the part does not have, are refused before the run
    // reads the tool's version.
    const QString family = IPInsertAlt::FamilyRefusal(*link.Fpga());
    if (!family.isEmpty())
        return Refuse(family, IPInsertAlt::EditionFamilyError);
    const QString pins = IPInsert::I2cPinRefusal(link, Flow());
    if (!pins.isEmpty())
        return Refuse(pins, IPInsert::DownstreamError);
    return 0;
}

quint32 RunInsertion::Refuse(const QString &reason, quint32 code)
{
    // Logged as type 2, so LogCheck keeps the text and StartInsertion reports it as the failure;
    // true asks for a message box as well.
    LogCheck(IPInsert::CheckText(reason, code), 2, true);
    return code;
}

quint32 RunInsertion::CheckOutputFolder()
{
    // The netlist flow has no output folder of its own to check, so it passes even when the field
    // is empty.
    if (Flow() != 1)
        return 0;
    if (!m_runInsertion)
        return NoOutputFolder;
    return RunSettingsChecks::CheckOutputFolder(
        Flow(), *m_runInsertion, [this](const QString &text, quint32 type, bool box) { LogCheck(text, type, box); });
}

void RunInsertion::SetButtonInsert()
{
    // Flow 0 reads "Insert VELDRIX IP", flow 1 "Generate VELDRIX IP"; another value leaves the
    // button without text.
    const int flow = Flow();
    ui->insert_pushButton->setText(flow == 0   ? tr("Insert %1    ").arg(IpName)
                                   : flow == 1 ? tr("Generate %1    ").arg(IpName)
                                               : QString());
    ui->insert_pushButton->setIcon(QIcon(QStringLiteral(":/images/CoreInsertion/RunCoreInsertion.png")));
}

void RunInsertion::SetButtonCancel()
{
    // Changes the look alone: what a click does depends on whether a worker exists, not on this
    // label.
    const int flow = Flow();
    ui->insert_pushButton->setText(flow == 0   ? tr("Cancel Insertion    ")
                                   : flow == 1 ? tr("Cancel Generation     ")
                                               : QString());
    ui->insert_pushButton->setIcon(QIcon(QStringLiteral(":/images/CoreInsertion/Stop.png")));
}

void RunInsertion::on_vivadoInstallationFolder_lineEdit_textChanged(const QString &text)
{
    // The colour is updated first, with or without a project. While a path is half typed the field
    // is red and the project keeps the last folder that existed.
    if (MarkToolFolder(text) && m_runInsertion)
        m_runInsertion->SetEdaToolPath(text);
}

bool RunInsertion::MarkToolFolder(const QString &text)
{
    if (!text.isEmpty() && QFileInfo(text).isDir()) {
        // A default palette drops the red set earlier and lets the field inherit its colours
        // again.
        ui->vivadoInstallationFolder_lineEdit->setPalette(QPalette());
        return true;
    }
    // Bright text red as the style asks, and the text itself, so that the field visibly reads red.
    QPalette palette;
    // All three groups are set so that the text stays red when the window loses focus or the field
    // is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::BrightText, Qt::red);
        palette.setColor(group, QPalette::Text, Qt::red);
    }
    ui->vivadoInstallationFolder_lineEdit->setPalette(palette);
    return false;
}

void RunInsertion::on_vivadoInstallationFolder_pushButton_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Select %1 Installation Folder").arg(QStringLiteral("Quartus")),
        ui->vivadoInstallationFolder_lineEdit->text(), QFileDialog::ShowDirsOnly);
    // An empty result means the user cancelled, and the old folder stays. A chosen one is stored
    // through the textChanged slot.
    if (!folder.isEmpty())
        ui->vivadoInstallationFolder_lineEdit->setText(folder);
}

void RunInsertion::on_useIpCache_checkBox_stateChanged(int state)
{
    if (m_runInsertion)
        m_runInsertion->SetUseCache(state != Qt::Unchecked);
}

void RunInsertion::on_manageCache_pushButton_clicked()
{
    IPCacheManagerDialog dialog(this);
    dialog.exec();
}

void RunInsertion::DisplayDrcReport(const QString &reportFile)
{
    QString report;
    QFile file(reportFile);
    // A file that cannot be opened leaves the report empty, but the question is still put, since
    // the worker needs an answer.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QByteArray bytes = file.readAll();
        // Cut before decoding: of the bytes "ab", NUL, "cd" only "ab" is shown. Without a NUL
        // indexOf gives -1 and the whole file is kept.
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        report = QString::fromUtf8(bytes);
    }
    // Abort is the default, so the insertion goes on only when the user has explicitly chosen to
    // ignore the errors in the dialog.
    bool ignore = false;
    DrcErrorsDialog dialog;
    if (VelMsgBox::MayOpenDialog(this, dialog.windowTitle(),
                                 tr("Errors were detected during design rules check (DRC). The implementation usually "
                                    "fails when DRC errors exist. Ignore them and proceed, or abort?"),
                                 tr("Abort; the insertion stops. The report is in the log."))) {
        dialog.SetReport(report);
        dialog.exec();
        ignore = dialog.IgnoreErrors();
    } else {
        emit Log(report, 1, false);
    }
    // Sent on both paths, and exactly once per report, as this is the worker's answer.
    emit DrcReportClosed(ignore);
}

void RunInsertion::on_veldrixIpInstanceName_lineEdit_textChanged(const QString &text)
{
    // Stored at each change without a check; an unusable name is refused only by CheckInstanceName
    // when a run is about to start.
    if (m_runInsertion)
        m_runInsertion->SetIpInstanceName(text);
}

void RunInsertion::on_outputFolder_lineEdit_textChanged(const QString &text)
{
    // Also stored unchecked, so a half-typed folder may stand in the project until
    // CheckOutputFolder looks at it.
    if (m_runInsertion)
        m_runInsertion->SetOutputFolder(text);
}

void RunInsertion::on_outputFolder_pushButton_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Select Output Folder"),
                                                             ui->outputFolder_lineEdit->text(),
                                                             QFileDialog::ShowDirsOnly);
    // Cancelling the folder dialog gives an empty string, which must not wipe the folder already
    // set.
    if (!folder.isEmpty())
        ui->outputFolder_lineEdit->setText(folder);
}
