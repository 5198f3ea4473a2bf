/*
 * Runs the panel in which the user or a script sets up, starts and stops the captures of one
 * capture unit. SetConfiguration hands over the unit's records, Refresh copies them into the
 * fields, and from then on the slots of the fields write edits back into the settings. A start
 * goes through the checks of StartRun to the Start signal; the reports of the run come back into
 * Progress, which shows them and ends the run through ShowStatus and SetRunning. The script
 * operations act on the same fields and slots as the user, but answer with return codes and texts.
 * The running state, the last status code and the two download flags together decide what is told
 * about the captured data.
 */
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui_CaptureSettingsWidget.h"

#include "capture/control/CaptureProgress.h"
#include "foundation/app/ImageResources.h"
#include "foundation/files/WritableFolder.h"
#include "foundation/messages/VelMsgBox.h"
#include "foundation/widgets/UnscrolledWidth.h"
#include "foundation/widgets/WrappedLabelHeight.h"
#include "project/CfgDB.h"
#include "project/CfgDBArchive.h"
#include "project/CfgDBArchives.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "ui/debugging/capture/chDdCaptureSettings.h"
#include "ui/debugging/floating/TitleBarHeight.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// The rule for disabled labels is needed because a style sheet colour also holds for a disabled
// widget: without it the range of the row that SetStreamMode turns off would look like the one in
// use.
const char *const kRangeStyle = "QLabel { color: rgb(128, 128, 128); } QLabel:disabled { color: rgb(190, 190, 190); }";

} // namespace

// Builds the form and leaves the panel idle with its run buttons off, until EnableCapture(true)
// turns them on. No records are bound yet, so slots that run this early have to cope with
// m_settings being null.
CaptureSettingsWidget::CaptureSettingsWidget(QWidget *parent) : FloatingWidget(parent), ui(new Ui::CaptureSettingsWidget)
{
    ImageResources::Load();
    ui->setupUi(this);
    FitTitleBarHeight(ui->title_widget);
    SetDragLabel(ui->title_label);
    ui->stopRun_label->setEnabled(false);
    // The panel shares the page with the trigger editors: in a narrow panel a field goes below its
    // label, a long status wraps and the choices with long texts do not widen the panel (their
    // lists show the whole texts).
    ui->formLayout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    WrappedLabelHeight::Keep(ui->statusValue_label);
    FollowVerticalScrollBar(ui->scrollArea, this);
    ui->status_horizontalLayout->setStretchFactor(ui->statusValue_label, 1);
    // The whole status stays in sight in a low panel too: the status takes the width of its row
    // beside the busy indicator, the progress bars (which show no text) are as high as the counts
    // below them, and the title bar is as close to the form as the form's rows are to each other.
    ui->status_horizontalSpacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui->capture_progressBar->setFixedHeight(ui->captureValue_label->sizeHint().height());
    ui->captureSample_progressBar->setFixedHeight(ui->captureSampleValue_label->sizeHint().height());
    ui->verticalLayout->setSpacing(ui->formLayout->verticalSpacing());
    // The panel is never so low that the status goes out of sight: it follows the status's last line.
    ui->captureSampleValue_label->installEventFilter(this);
    // With this policy the width hint comes from the 12 characters asked for and not from the
    // longest entry.
    for (QComboBox *box : {ui->fileHandling_comboBox, ui->fileFormat_comboBox, ui->radix_comboBox}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }
    // The pattern lets an empty field and any number of digits through, so it enforces no range.
    // Code reading a field with toULongLong gets 0 for an empty text and also for a number that
    // does not fit into 64 bits. The validator belongs to its field and goes with it.
    for (QLineEdit *field : {ui->numberOfSegments_lineEdit, ui->samplesPerSegmentStreaming_lineEdit,
                             ui->triggerPosition_lineEdit, ui->triggerCounter_lineEdit,
                             ui->qualificationCounter_lineEdit})
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), field));
    for (QLabel *range : {ui->numberOfSegmentsRange_label, ui->samplesPerSegmentBurstRange_label,
                          ui->samplesPerSegmentStreamingRange_label, ui->triggerPositionRange_label})
        range->setStyleSheet(QLatin1String(kRangeStyle));
    {
        // Index 0 is the burst mode. The blocker keeps the choice from running the slot of the box
        // before there is anything to configure.
        const QSignalBlocker blocker(ui->transferMode_comboBox);
        ui->transferMode_comboBox->setCurrentIndex(0);
    }
    connect(ui->triggerRun_label, &ClickableLabel::Clicked, this, &CaptureSettingsWidget::TriggerRun_Clicked);
    connect(ui->immediateRun_label, &ClickableLabel::Clicked, this, &CaptureSettingsWidget::ImmediateRun_Clicked);
    connect(ui->stopRun_label, &ClickableLabel::Clicked, this, &CaptureSettingsWidget::StopRun_Clicked);
    connect(ui->downloadData_label, &ClickableLabel::Clicked, this, &CaptureSettingsWidget::DownloadData_Clicked);
    // Every stop of this unit's run is asked through the signal, the button's and the script's alike.
    connect(this, &CaptureSettingsWidget::Stop, this, [this] { m_stopAsked = true; });
    for (ClickableLabel *button : {ui->triggerRun_label, ui->immediateRun_label, ui->stopRun_label, ui->downloadData_label})
        button->SetHoverHighlight(true);
    ui->triggerCounter_checkBox->setChecked(false);
    ui->qualificationCounter_checkBox->setChecked(false);
    ui->running_widget->setColor(Qt::darkGray);
    ui->outputFolder_lineEdit->setText(QStringLiteral("."));
    ui->fileName_lineEdit->clear();
    // Takes the ordinary path to the idle state. The signals it emits reach nobody outside, as no
    // one can have connected to the panel while it is being constructed.
    SetRunning(false);
    EnableAutoExportSettings(false);
    EnableCapture(false);
    // Made last, so that the handler is given a panel whose fields, connections and button states
    // are complete.
    m_scriptHandler = new chDdCaptureSettings(this);
}

CaptureSettingsWidget::~CaptureSettingsWidget()
{
    // The handler was given this panel, so it goes first, while the form's pointers can still be
    // used.
    delete m_scriptHandler;
    delete ui;
}

QString CaptureSettingsWidget::Title()
{
    if (m_unit != nullptr)
        return QStringLiteral("%1 - ").arg(m_unit->Name()) + ui->title_label->text();
    return ui->title_label->text();
}

QSize CaptureSettingsWidget::sizeHint() const
{
    return QSize(350, 500);
}

// The width lets the scrolled content show without a horizontal scroll bar; the height goes down
// to the last status line, so the rows below that line are the ones that may need scrolling.
QSize CaptureSettingsWidget::minimumSizeHint() const
{
    return QSize(UnscrolledWidth(ui->scrollArea), StatusHeight());
}

// QRect::bottom() is top + height - 1, hence the added 1. A label at y = 200 with a height of 16
// has its bottom at 215; with a frame 1 wide the result is 2 + 215 + 1 = 218. The value changes
// with the layout, which is why eventFilter watches this label.
int CaptureSettingsWidget::StatusHeight() const
{
    // Down to the last line of the status in the scrolled content.
    return 2 * ui->scrollArea->frameWidth() + ui->captureSampleValue_label->geometry().bottom() + 1;
}

// Stores the pointers and shows nothing: call Refresh afterwards to fill the fields. The panel
// does not own the records and its destructor leaves them alone, so they must be replaced or set
// to null here before they go away. A null root also makes CheckIpConfiguration let a run pass
// unchecked.
void CaptureSettingsWidget::SetConfiguration(CfgDB *root, CfgDBCaptureUnit *unit, CfgDBCaptureSettings *settings,
                                             CfgDBUpstream *upstream, quint64 memoryShare)
{
    m_root = root;
    m_unit = unit;
    m_settings = settings;
    m_upstream = upstream;
    m_memoryShare = memoryShare;
}

// Brings the fields in line with the settings; without a unit or settings the fields stay as they
// are. Most signals are blocked, since a slot running halfway would work with a mix of old and new
// values. What the blocked slots would have done to the enabled states is made up for at the end.
void CaptureSettingsWidget::Refresh()
{
    if (m_unit == nullptr || m_settings == nullptr)
        return;
    m_dataWidth = m_unit->MaxDataWidth();
    // A negative depth is taken as 0; cast directly, -1 would become 4294967295.
    m_fifoDepth = quint32(qMax(0, m_unit->FifoDepth()));
    // Has to come before the stored burst size is looked up in the combo box further down.
    FillBurstSizes();
    // A zero in either count is taken as settings that were not filled in yet. The defaults go in
    // here, before the fields are read from the settings.
    if (m_settings->NumberOfSegments() == 0 || m_settings->SamplesPerSegment() == 0)
        ApplyDefaultSettings();

    {
        // Unblocked, this would run the slot that stores the mode and updates from the number of
        // segments, while that field still shows its earlier text.
        const QSignalBlocker blocker(ui->transferMode_comboBox);
        ui->transferMode_comboBox->setCurrentIndex(int(m_settings->TransferMode()));
    }
    SetBlocked(ui->numberOfSegments_lineEdit, m_settings->NumberOfSegments());
    {
        const QSignalBlocker blocker(ui->samplesPerSegmentBurst_comboBox);
        const int index = ui->samplesPerSegmentBurst_comboBox->findText(
            QString::number(m_settings->SamplesPerSegmentBurst()), Qt::MatchExactly);
        // findText gives -1 for a stored size that is not in the list. The first entry is chosen
        // then, because an index of -1 would leave the box with no choice at all.
        ui->samplesPerSegmentBurst_comboBox->setCurrentIndex(qMax(0, index));
    }
    SetBlocked(ui->samplesPerSegmentStreaming_lineEdit, m_settings->SamplesPerSegmentStream());
    {
        const QSignalBlocker blocker(ui->manualDataDownload_checkBox);
        ui->manualDataDownload_checkBox->setChecked(m_settings->ManualDataDownload());
    }
    SetBlocked(ui->triggerPosition_lineEdit, m_settings->TriggerPosition());

    RefreshCounter(TriggerCounterRow(), true);
    // The trigger counter row is passed as available without a condition, while this one depends
    // on the unit having storage qualification.
    const bool qualification = m_unit->StorageQualification();
    ui->qualificationCounter_label->setEnabled(qualification);
    ui->qualificationCounter_horizontalLayout->setEnabled(qualification);
    RefreshCounter(QualificationCounterRow(), qualification);

    // Not blocked: a change of state runs the slot, which writes the same value back into the
    // settings and switches the export fields.
    ui->enableAutoExport_checkBox->setChecked(m_settings->AutoExportEnable());
    {
        const QSignalBlocker b1(ui->disableWaveViewer_checkBox);
        const QSignalBlocker b2(ui->outputFolder_lineEdit);
        const QSignalBlocker b3(ui->fileName_lineEdit);
        const QSignalBlocker b4(ui->fileHandling_comboBox);
        const QSignalBlocker b5(ui->fileFormat_comboBox);
        const QSignalBlocker b6(ui->radix_comboBox);
        ui->disableWaveViewer_checkBox->setChecked(m_settings->DisableWaveViewer());
        ui->outputFolder_lineEdit->setText(m_settings->OutputFolder());
        ui->outputFolder_lineEdit->setToolTip(m_settings->OutputFolder());
        ui->fileName_lineEdit->setText(m_settings->FileName());
        ui->fileName_lineEdit->setToolTip(m_settings->FileName());
        ui->fileHandling_comboBox->setCurrentIndex(m_settings->FileHandling());
        ui->fileFormat_comboBox->setCurrentIndex(m_settings->FileFormat());
        ui->radix_comboBox->setCurrentIndex(m_settings->Radix());
    }

    SetStreamMode(int(m_settings->TransferMode()));
    // Needed in spite of the slot of the check box: no signal comes when its state stays the same.
    // It also has to follow the file format, which was set with its signal blocked and decides
    // whether the radix can be chosen.
    EnableAutoExportSettings(m_settings->AutoExportEnable());
    // The slot is run by hand once the fields and the stream mode are in place, as a change of the
    // transfer mode does too.
    on_numberOfSegments_lineEdit_textChanged();
}

// An index of -1, a box without a choice, is stored as mode 0, and SetStreamMode treats it as
// burst as well.
void CaptureSettingsWidget::on_transferMode_comboBox_currentIndexChanged(int index)
{
    if (m_settings == nullptr)
        return;
    m_settings->SetTransferMode(quint32(qMax(0, index)));
    SetStreamMode(index);
    on_numberOfSegments_lineEdit_textChanged();
}

// Mode 1 is streaming and any other value counts as burst. Just one of the two rows for the
// samples per segment is enabled at a time, so the user sees which value the run takes.
void CaptureSettingsWidget::SetStreamMode(int mode)
{
    m_streamMode = mode == 1;
    for (QWidget *w : {static_cast<QWidget *>(ui->samplesPerSegmentStreaming_label),
                       static_cast<QWidget *>(ui->samplesPerSegmentStreaming_lineEdit),
                       static_cast<QWidget *>(ui->samplesPerSegmentStreamingRange_label)})
        w->setEnabled(m_streamMode);
    for (QWidget *w : {static_cast<QWidget *>(ui->samplesPerSegmentBurst_label),
                       static_cast<QWidget *>(ui->samplesPerSegmentBurst_comboBox),
                       static_cast<QWidget *>(ui->samplesPerSegmentBurstRange_label)})
        w->setEnabled(!m_streamMode);
}

void CaptureSettingsWidget::on_manualDataDownload_checkBox_clicked(bool checked)
{
    if (m_settings != nullptr)
        m_settings->SetManualDataDownload(checked);
}

// Automatic export.

void CaptureSettingsWidget::on_enableAutoExport_checkBox_stateChanged(int state)
{
    if (m_settings != nullptr)
        m_settings->SetAutoExportEnable(state == Qt::Checked);
    EnableAutoExportSettings(state == Qt::Checked);
}

// The radix is left out of the list because it depends on the file format too; UpdateRadixEnable
// decides on it from both.
void CaptureSettingsWidget::EnableAutoExportSettings(bool enable)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->disableWaveViewer_label),
                       static_cast<QWidget *>(ui->disableWaveViewer_checkBox),
                       static_cast<QWidget *>(ui->outputFolder_label),
                       static_cast<QWidget *>(ui->outputFolder_lineEdit),
                       static_cast<QWidget *>(ui->outputFolder_pushButton),
                       static_cast<QWidget *>(ui->fileName_label), static_cast<QWidget *>(ui->fileName_lineEdit),
                       static_cast<QWidget *>(ui->fileHandling_label),
                       static_cast<QWidget *>(ui->fileHandling_comboBox),
                       static_cast<QWidget *>(ui->fileFormat_label),
                       static_cast<QWidget *>(ui->fileFormat_comboBox)})
        w->setEnabled(enable);
    UpdateRadixEnable();
}

// Reads the widgets and not the settings, so both have to be up to date when it is called. With
// export on, format 0 leaves the radix disabled and format 1 enables it; with export off it is
// disabled for either.
void CaptureSettingsWidget::UpdateRadixEnable()
{
    const bool enable = ui->enableAutoExport_checkBox->isChecked() && ui->fileFormat_comboBox->currentIndex() != 0;
    ui->radix_label->setEnabled(enable);
    ui->radix_comboBox->setEnabled(enable);
}

void CaptureSettingsWidget::on_disableWaveViewer_checkBox_stateChanged(int state)
{
    if (m_settings != nullptr)
        m_settings->SetDisableWaveViewer(state == Qt::Checked);
}

// Stores a typed folder once the edit ends and the folder has passed the check, so a refused one
// does not reach the settings.
void CaptureSettingsWidget::on_outputFolder_lineEdit_editingFinished()
{
    if (m_settings == nullptr)
        return;
    const QString folder = ui->outputFolder_lineEdit->text();
    // A field left as it was (focus passing through) asks nothing.
    if (folder == m_settings->OutputFolder())
        return;
    const QString problem = ExportFolderProblem(folder);
    if (problem.isEmpty()) {
        m_settings->SetOutputFolder(folder);
        return;
    }
    // The field takes the folder in use again before the box takes the focus.
    {
        // Losing the focus to the box can end the edit once more. With the stored folder back in
        // the field, that second call returns at the comparison above instead of bringing up
        // another warning.
        const QSignalBlocker blocker(ui->outputFolder_lineEdit);
        ui->outputFolder_lineEdit->setText(m_settings->OutputFolder());
    }
    VelMsgBox::warning(this, QStringLiteral("Export Folder"), problem, QMessageBox::Ok);
}

void CaptureSettingsWidget::on_outputFolder_pushButton_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Select Export Folder"), m_settings ? m_settings->OutputFolder() : QString(),
        QFileDialog::ShowDirsOnly);
    // An empty result means that the dialog was cancelled.
    if (folder.isEmpty())
        return;
    const QString problem = ExportFolderProblem(folder);
    if (!problem.isEmpty()) {
        VelMsgBox::warning(this, QStringLiteral("Export Folder"), problem, QMessageBox::Ok);
        return;
    }
    // setText does not emit editingFinished, so the slot of the field does not run and the folder
    // has to be stored here directly.
    ui->outputFolder_lineEdit->setText(folder);
    ui->outputFolder_lineEdit->setToolTip(folder);
    if (m_settings != nullptr)
        m_settings->SetOutputFolder(folder);
}

// Gives an empty string for a usable folder and otherwise a whole sentence, fit for a message box
// as well as for a script's answer.
QString CaptureSettingsWidget::ExportFolderProblem(const QString &folder)
{
    // A folder that is not there yet is made by the export that needs it.
    const QString problem = WritableFolder::Problem(folder);
    if (problem.isEmpty())
        return QString();
    // Both texts go into one arg call, which fills the places in a single pass. With two chained
    // calls a folder name containing "%2" would have the reason put into its middle.
    return QStringLiteral("The folder \"%1\" cannot take the exported captures: %2.")
        .arg(QDir::toNativeSeparators(folder), problem);
}

void CaptureSettingsWidget::on_fileName_lineEdit_editingFinished()
{
    if (m_settings == nullptr)
        return;
    const QString name = ui->fileName_lineEdit->text();
    // A field left as it was (focus passing through) asks nothing.
    if (name == m_settings->FileName())
        return;
    if (!name.isEmpty()) {
        m_settings->SetFileName(name);
        return;
    }
    // An empty name would write every export as a hidden file with no name (".csv"): the field
    // takes the name in use again before the box takes the focus.
    {
        // As with the folder, restoring the name makes a further end of the edit, caused by the
        // box, return at the comparison above.
        const QSignalBlocker blocker(ui->fileName_lineEdit);
        ui->fileName_lineEdit->setText(m_settings->FileName());
    }
    VelMsgBox::warning(this, QStringLiteral("Export File Name"),
                       QStringLiteral("The exported captures need a file name: an empty one is not taken, "
                                      "the export keeps the name \"%1\".")
                           .arg(m_settings->FileName()),
                       QMessageBox::Ok);
}

void CaptureSettingsWidget::on_fileHandling_comboBox_currentIndexChanged(int index)
{
    if (m_settings != nullptr)
        m_settings->SetFileHandling(index);
}

void CaptureSettingsWidget::on_fileFormat_comboBox_currentIndexChanged(int index)
{
    if (m_settings != nullptr)
        m_settings->SetFileFormat(index);
    UpdateRadixEnable();
}

void CaptureSettingsWidget::on_radix_comboBox_currentIndexChanged(int index)
{
    if (m_settings != nullptr)
        m_settings->SetRadix(index);
}

// Run control.

void CaptureSettingsWidget::TriggerRun_Clicked()
{
    StartRun(false);
}

void CaptureSettingsWidget::ImmediateRun_Clicked()
{
    StartRun(true);
}

// Runs the checks, notes the kind of run in the settings and tells Start. It returns nothing: a
// caller learns from IsRunning() whether a run began, and from m_startRefusal why a check refused
// it.
void CaptureSettingsWidget::StartRun(bool immediate)
{
    // Every start of this unit comes here, the run buttons' and the script's alike.
    m_startRefusal.clear();
    // This return leaves m_startRefusal empty; the reason for disabled capturing is the one
    // EnableCapture keeps in m_captureOffReason.
    if (!m_captureEnabled)
        return;
    // Remembered before the checks to tell a panel that lost its root during them from one that
    // had none to begin with: the first must not start, the second may.
    const bool bound = m_root != nullptr;
    if (!CheckProbesDefined() || !CheckIpConfiguration())
        return;
    // A restored archive with fewer units takes this panel's tab away during the check (the page
    // unbinds it): nothing starts, and the panel must not show a run.
    if (bound && m_root == nullptr)
        return;
    // Tested again because CheckIpConfiguration sets the pointer to null when it restores an
    // archive. It is written before Start so that whoever handles the signal finds the kind of run
    // in the settings.
    if (m_settings != nullptr)
        m_settings->SetImmediateRun(immediate);
    // Start comes before the change of state: a directly connected receiver still sees IsRunning()
    // as false, and the texts of the last run are cleared only after it returns.
    emit Start(immediate);
    SetRunning(true);
}

// m_dataWidth is the value of the last Refresh. The text is stored before the box opens, so that
// it outlives the box for a script to pick up.
bool CaptureSettingsWidget::CheckProbesDefined()
{
    if (m_dataWidth != 0)
        return true;
    m_startRefusal = QStringLiteral("A capture can not be started if no probes are defined.");
    VelMsgBox::information(this, QStringLiteral("No Probes Defined"), m_startRefusal, QMessageBox::Ok);
    return false;
}

// Answers whether the run may go on. A matching archive lets it pass, no archive at all for the IP
// refuses it, and an archive with a differing configuration asks the user, where a successful
// restore lets the same start continue. The boxes also come up for a start from a script.
bool CaptureSettingsWidget::CheckIpConfiguration()
{
    if (m_root == nullptr)
        return true;
    bool uuidFound = false;
    qint32 index = -1;
    if (m_root->FindArchiveOfCurrentIp(&uuidFound, &index))
        return true;
    if (!uuidFound) {
        m_startRefusal = QStringLiteral("The current IP configuration could not be checked.\n"
                                        "Please regenerate and insert the IP in the target design.");
        VelMsgBox::critical(this, QStringLiteral("Missing Archive"), m_startRefusal, QMessageBox::Ok);
        return false;
    }
    const QString mismatch = QStringLiteral("The current configuration does not match the IP configuration.");
    const QMessageBox::StandardButton answer = VelMsgBox::question(
        this, QStringLiteral("Configuration Mismatch"),
        mismatch + QStringLiteral("\n\n"
                                  "Press 'Yes' to restore the matching configuration from the archived configurations.\n"
                                  "Press 'No' to abort."),
        QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No), QMessageBox::NoButton);
    if (answer == QMessageBox::No) {
        m_startRefusal = mismatch;
        return false;
    }
    // The lookup gives the position of a matching archive only; the one to restore is the first
    // made for the current core, as the lookup found it.
    const QUuid current = m_root->CoreInsertion()->Uuid();
    const CfgDBArchives *archives = m_root->Archives();
    index = -1;
    // Stops at the first hit, since index is no longer negative then. With archives made for the
    // cores A, B, B and B as the current core, index becomes 1.
    for (int i = 0; i < archives->NrOfArchives() && index < 0; ++i)
        if (archives->Archive(i)->CoreInsertion()->Uuid() == current)
            index = i;
    if (m_root->RestoreArchive(index) == nullptr)
        return false;
    // The restore replaced the unit's records; the page binds the panel again on the update.
    m_unit = nullptr;
    m_settings = nullptr;
    // The pointers are null before this goes out, so that a Refresh reached from it without a new
    // binding returns at once instead of reading replaced records. With a direct connection the
    // new binding is in place on return, and StartRun relies on that when it tests m_root.
    emit UpdateCfgReq();
    return true;
}

QString CaptureSettingsWidget::LogPrefix() const
{
    return m_unit != nullptr ? QStringLiteral("Capture unit %1: ").arg(m_unit->Name()) : QString();
}

// Once the data is being stored there is no capture left to stop, so the click is answered in the
// log and Stop is not emitted.
void CaptureSettingsWidget::StopRun_Clicked()
{
    if (CaptureEnded()) {
        emit Log(LogPrefix() + CaptureEndedText(), 0, false);
        return;
    }
    emit Stop();
}

// True in the stretch between the end of capturing and the end of the run: the panel still counts
// as running, but the reported stage has reached the transfer.
bool CaptureSettingsWidget::CaptureEnded() const
{
    return IsRunning() && CaptureDataState() == CaptureData::Storing;
}

QString CaptureSettingsWidget::CaptureEndedText()
{
    return QStringLiteral("The capture has ended; its data is being stored.");
}

void CaptureSettingsWidget::DownloadData_Clicked()
{
    if (!m_downloadPending)
        return;
    // Cleared before the signal, so that a second click returns at the test above and asks for no
    // second download.
    m_downloadPending = false;
    UpdateRunButtons(IsRunning());
    emit DownloadData();
}

// Can be called in the middle of a run. It does not end the run, but changes whether the stop
// button can be used; when idle it switches the start and download buttons.
void CaptureSettingsWidget::EnableCapture(bool enable, const QString &offReason)
{
    m_captureEnabled = enable;
    m_captureOffReason = enable ? QString() : offReason;
    UpdateRunButtons(IsRunning());
}

// For a download that began by other means than the button. It clears the pending flag likewise,
// but tells that the data state changed instead of asking for a download.
void CaptureSettingsWidget::DownloadStarted()
{
    m_downloadPending = false;
    UpdateRunButtons(IsRunning());
    emit CaptureDataChanged();
}

// The busy indicator itself holds the running state; there is no separate flag. SetRunning
// therefore has to switch the animation before it emits its signals, whose receivers may ask this.
bool CaptureSettingsWidget::IsRunning() const
{
    return ui->running_widget->IsRunning();
}

// A start wipes what the last run left behind: failure texts, status, held end and trigger clock.
// An end wipes nothing, so the outcome of the run can be read until the next start.
void CaptureSettingsWidget::SetRunning(bool running)
{
    if (running) {
        m_stopAsked = false;
        m_failureReason.clear();
        m_autoExportFailure.clear();
        m_triggerAwaited.invalidate();
        ++m_runsStarted;
        ui->statusValue_label->setText(QStringLiteral("-"));
        WrappedLabelHeight::Fit(ui->statusValue_label);
        ui->captureValue_label->setText(QStringLiteral("-"));
        ui->captureSampleValue_label->setText(QStringLiteral("-"));
        ui->running_widget->startAnimation();
        ui->captureSample_progressBar->SetValue(0);
        // Means that no report has come yet. Being negative, it counts as an early stage in
        // CaptureDataState, but it also has every bit set, so code testing a single flag has to
        // check the sign first.
        m_statusCode = -1;
        m_heldEnd.clear();
    } else {
        ui->running_widget->stopAnimation();
    }
    UpdateRunButtons(running);
    emit Running(running);
    emit CaptureDataChanged();
}

void CaptureSettingsWidget::UpdateRunButtons(bool running)
{
    if (running) {
        // Set while running and left alone in the other branch, so it outlasts the end of the run.
        // With manual download ticked, the run ends with the flag set and the download button
        // becomes active; the flag is cleared when the download begins.
        m_downloadPending = m_settings != nullptr && m_settings->ManualDataDownload();
        ui->stopRun_label->SetActive(m_captureEnabled);
        ui->triggerRun_label->SetActive(false);
        ui->immediateRun_label->SetActive(false);
        ui->downloadData_label->SetActive(false);
    } else {
        ui->stopRun_label->SetActive(false);
        ui->triggerRun_label->SetActive(m_captureEnabled);
        ui->immediateRun_label->SetActive(m_captureEnabled);
        ui->downloadData_label->SetActive(m_captureEnabled && m_downloadPending);
    }
}

// Takes one report of the run and shows its status and counts. Status() combines a stage with
// flags for link overflow and abort: m_statusCode keeps the whole value, while code loses the flag
// that is shown as a coloured mark. A report that is null or has no captures or samples is dropped
// whole, status included.
void CaptureSettingsWidget::Progress(CaptureProgress *progress)
{
    if (progress == nullptr || progress->NrOfCaptures() == 0 || progress->NrOfSamples() == 0)
        return;
    int code = progress->Status();
    m_statusCode = code;
    m_failureReason = progress->FailureReason();
    // If two polls in a row find capture 5 waiting, the clock runs on; if the next finds capture 6
    // waiting, it starts anew; with another status it is made invalid, and TriggerAwaitedMs gives
    // -1.
    if (code != CaptureProgress::WaitingForTrigger) {
        m_triggerAwaited.invalidate();
    } else if (!m_triggerAwaited.isValid() || progress->CaptureNr() != m_awaitedCapture) {
        // Between two polls the trigger may have come and the next capture begun to wait for its own.
        m_triggerAwaited.start();
        m_awaitedCapture = progress->CaptureNr();
    }
    QString mark;
    // The overflow is tested first and so is the mark shown when both flags are set. An aborted
    // run that is idle reads "Aborted - Idle", with the first word in blue.
    if (code & CaptureProgress::LinkOverflow) {
        mark = QStringLiteral("<font color='red'>%1</font>").arg(QStringLiteral("Link Overflow"));
        code &= ~CaptureProgress::LinkOverflow;
    } else if (code & CaptureProgress::Aborted) {
        mark = QStringLiteral("<font color='blue'>%1</font>").arg(QStringLiteral("Aborted"));
        code &= ~CaptureProgress::Aborted;
    }
    const QString text = mark + (mark.isEmpty() ? QString() : QStringLiteral(" - ")) + progress->StatusText(code);
    // A run whose data is still being stored (the viewer has yet to open the new database) ends
    // once it may be read: neither "Done" nor the end of a stopped run ("Aborted - Idle") comes
    // before the stored captures count the run's.
    const bool storedEnd = code == CaptureProgress::Done || progress->Status() == CaptureProgress::Aborted;
    // A newer report replaces an end held back earlier. While an end is held the panel still
    // counts as running, and SetDataLoading(false) shows it later; ends of other kinds, such as a
    // link overflow, are shown at once.
    m_heldEnd.clear();
    if (progress->IsFinished() && storedEnd && m_dataLoading)
        m_heldEnd = text;
    else
        ShowStatus(text, progress->IsFinished());

    const quint64 captures = progress->NrOfCaptures();
    const quint64 capture = progress->CaptureNr();
    if (ui->capture_progressBar->maximum() != int(captures))
        ui->capture_progressBar->setMaximum(int(captures));
    ui->capture_progressBar->setValue(int(capture));
    ui->captureValue_label->setText(QStringLiteral("Capture %1 of %2").arg(capture).arg(captures));

    const quint64 samples = progress->NrOfSamples();
    quint64 sample = progress->SampleNr();
    // In the last capture a sample number of 0 is shown as complete. With 4 captures of 1024
    // samples, capture 4 at sample 0 reads "Sample 1024 of 1024", while capture 3 at sample 0
    // reads "Sample 0 of 1024".
    if (capture == captures && sample == 0)
        sample = samples;
    ui->captureSample_progressBar->SetMaximum(qint64(samples));
    ui->captureSample_progressBar->SetValue(qint64(sample));
    ui->captureSampleValue_label->setText(QStringLiteral("Sample %1 of %2").arg(sample).arg(samples));
    emit CaptureDataChanged();
}

// Gives the labels of the form the height of the "Transfer mode" label, apart from "Trigger
// position". The layout is activated first, as heights read before that could be out of date. The
// texts compared here must stay the same as those in the form: if no label matched "Transfer
// mode", the height would stay 0 and be set on the others.
void CaptureSettingsWidget::showEvent(QShowEvent *event)
{
    FloatingWidget::showEvent(event);
    ui->scrollAreaWidgetContents->layout()->activate();
    QList<QLabel *> labels;
    int height = 0;
    for (int row = 0; row < ui->formLayout->rowCount(); ++row) {
        // Null for a row that has nothing in its label column; such a row is skipped.
        QLayoutItem *item = ui->formLayout->itemAt(row, QFormLayout::LabelRole);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        if (label == nullptr)
            continue;
        labels.append(label);
        if (label->text() == QLatin1String("Transfer mode"))
            height = label->height();
    }
    for (QLabel *label : labels)
        if (label->text() != QLatin1String("Trigger position"))
            label->setFixedHeight(height);
}

// Watches the last status line, whose position gives the minimum height of the panel.
// updateGeometry makes the surrounding layout ask for minimumSizeHint again. It is called only
// when the height differs from the remembered one, because the new layout can move the label again
// and come back here. The event is passed on in either case.
bool CaptureSettingsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->captureSampleValue_label && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && StatusHeight() != m_statusHeight) {
        m_statusHeight = StatusHeight();
        updateGeometry();
    }
    return FloatingWidget::eventFilter(watched, event);
}

// Script operations.

int CaptureSettingsWidget::StartFromScript()
{
    return ScriptStart(false);
}

int CaptureSettingsWidget::SingleFromScript()
{
    return ScriptStart(true);
}

// Returns 0 when the run is on and -1 when it was refused. The result is read from IsRunning()
// after StartRun, as the checks and the change of state are done within that call.
int CaptureSettingsWidget::ScriptStart(bool immediate)
{
    // StartRun clears this too, but the refusal of a run that is still going returns before
    // reaching it and would leave an old text behind.
    m_startRefusal.clear();
    if (IsRunning()) {
        // A stopped run goes on until its download has ended: a start right after the stop comes
        // too early. The log says why the start was refused.
        QString why;
        // Tested before m_stopAsked, because a stopped run whose data is being stored fits both,
        // and the storing is what the script has to wait for.
        if (CaptureEnded())
            why = QStringLiteral("the capture has ended and its data is still being stored; start it again once "
                                 "it is stored.");
        else if (m_stopAsked)
            why = QStringLiteral("the capture was stopped and has not ended yet; start it again once it has ended.");
        else
            why = QStringLiteral("the capture is still running.");
        emit Log(LogPrefix() + QStringLiteral("No capture started: ") + why, 1, false);
        return -1;
    }
    StartRun(immediate);
    // A run the checks refused did not start: the script must not go on as if it had.
    return IsRunning() ? 0 : -1;
}

// Returns 0 when a stop was asked for, 1 when the capture had already ended and is storing its
// data, and -1 when nothing runs. A 0 does not mean that the run is over: it ends with a later
// report.
int CaptureSettingsWidget::StopFromScript()
{
    if (!IsRunning())
        return -1;
    if (CaptureEnded())
        return 1;
    emit Stop();
    return 0;
}

int CaptureSettingsWidget::TransferMode() const
{
    return ui->transferMode_comboBox->currentIndex();
}

// Changing the index runs the slot of the box, which writes the settings just as a choice by the
// user does. An index outside the list gives -1 and changes nothing: with 3 entries, 0 to 2 are
// taken. Without the test, -1 would clear the choice.
int CaptureSettingsWidget::SelectIndex(QComboBox *combo, qint32 index)
{
    if (index < 0 || index >= combo->count())
        return -1;
    combo->setCurrentIndex(index);
    return 0;
}

int CaptureSettingsWidget::SetTransferMode(const qint32 &index)
{
    return SelectIndex(ui->transferMode_comboBox, index);
}

quint64 CaptureSettingsWidget::NumberOfCaptures() const
{
    return ui->numberOfSegments_lineEdit->text().toULongLong();
}

int CaptureSettingsWidget::SetNumberOfCaptures(const quint64 &value, QString &note)
{
    // Taken before the edit, since the edit may alter other fields as well: wanted holds them as
    // they were, with the asked value in place of the old one.
    ScriptValues wanted = CurrentScriptValues();
    wanted.captures = value;
    ui->numberOfSegments_lineEdit->setText(QString::number(value));
    // A script's edit ends with the call, as the user's ends on leaving the field.
    on_numberOfSegments_lineEdit_editingFinished();
    note = ChangeNotes(wanted);
    return 0;
}

quint64 CaptureSettingsWidget::SamplesPerCapture() const
{
    if (ui->transferMode_comboBox->currentIndex() != 0)
        return StreamSamples();
    return BurstSize();
}

// Streaming takes the number through the text field and its slot. Burst mode accepts just the
// sizes listed in the combo box; another size gives -1 and leaves both the choice and the note
// untouched.
int CaptureSettingsWidget::SetSamplesPerCapture(const quint64 &value, QString &note)
{
    ScriptValues wanted = CurrentScriptValues();
    wanted.samples = value;
    if (ui->transferMode_comboBox->currentIndex() != 0) {
        ui->samplesPerSegmentStreaming_lineEdit->setText(QString::number(value));
        on_samplesPerSegmentStreaming_lineEdit_editingFinished();
        note = ChangeNotes(wanted);
        return 0;
    }
    const int index = ui->samplesPerSegmentBurst_comboBox->findText(QString::number(value), Qt::MatchExactly);
    if (index < 0)
        return -1;
    ui->samplesPerSegmentBurst_comboBox->setCurrentIndex(index);
    note = ChangeNotes(wanted);
    return 0;
}

quint64 CaptureSettingsWidget::TriggerPosition() const
{
    return ui->triggerPosition_lineEdit->text().toULongLong();
}

int CaptureSettingsWidget::SetTriggerPosition(const quint64 &value, QString &note)
{
    ScriptValues wanted = CurrentScriptValues();
    wanted.position = value;
    ui->triggerPosition_lineEdit->setText(QString::number(value));
    // setText does not end an edit by itself, so the slot is called by hand here too. The return
    // value is 0 whatever becomes of the number; what there is to tell goes into the note.
    on_triggerPosition_lineEdit_editingFinished();
    note = ChangeNotes(wanted);
    return 0;
}

int CaptureSettingsWidget::SetTriggerCounterEnabled(const bool &enabled, QString *why)
{
    return SetCounterEnabled(TriggerCounterRow(), enabled, why);
}

int CaptureSettingsWidget::SetQualificationCounterEnabled(const bool &enabled, QString *why)
{
    return SetCounterEnabled(QualificationCounterRow(), enabled, why);
}

int CaptureSettingsWidget::SetTriggerCounterValue(const quint32 &value, QString *why)
{
    return SetCounterValue(TriggerCounterRow(), value, why);
}

int CaptureSettingsWidget::SetQualificationCounterValue(const quint32 &value, QString *why)
{
    return SetCounterValue(QualificationCounterRow(), value, why);
}

bool CaptureSettingsWidget::TriggerCounterEnabled() const
{
    return ui->triggerCounter_checkBox->isChecked();
}

bool CaptureSettingsWidget::QualificationCounterEnabled() const
{
    return ui->qualificationCounter_checkBox->isChecked();
}

int CaptureSettingsWidget::TriggerCounterValue() const
{
    return CounterValue(TriggerCounterRow());
}

int CaptureSettingsWidget::QualificationCounterValue() const
{
    return CounterValue(QualificationCounterRow());
}

QString CaptureSettingsWidget::StatusText() const
{
    return ui->statusValue_label->text();
}

// Takes the markup out of a copy, leaving the label as it is: "<font color='blue'>Aborted</font> -
// Idle" becomes "Aborted - Idle".
QString CaptureSettingsWidget::PlainStatusText() const
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return StatusText().remove(tag);
}

// Milliseconds for which the current capture has been waiting, or -1 when none waits. Both tests
// are needed: a run can end with the clock still valid, and the elapsed time of an invalid clock
// means nothing.
qint64 CaptureSettingsWidget::TriggerAwaitedMs() const
{
    return IsRunning() && m_triggerAwaited.isValid() ? m_triggerAwaited.elapsed() : -1;
}

int CaptureSettingsWidget::CaptureProgressValue() const
{
    return ui->capture_progressBar->value();
}

// Works out the state from the running state, the download flags and the last status code, in that
// order of precedence. The comparison relies on the stages before Transferring having smaller
// values; the -1 of a run without reports counts as capturing too. When idle, a download still to
// be asked for comes before one in progress, and Stored is what remains.
CaptureSettingsWidget::CaptureData CaptureSettingsWidget::CaptureDataState() const
{
    const int stage = m_statusCode & ~(CaptureProgress::LinkOverflow | CaptureProgress::Aborted);
    if (IsRunning())
        return stage < CaptureProgress::Transferring ? CaptureData::Capturing : CaptureData::Storing;
    if (m_downloadPending)
        return CaptureData::AwaitingDownload;
    // A link overflow ends the run before the download, which still comes.
    if (m_dataLoading || m_statusCode == CaptureProgress::LinkOverflow)
        return CaptureData::Storing;
    return CaptureData::Stored;
}

int CaptureSettingsWidget::StoredCaptures() const
{
    // The sign is tested first because -1, no report yet, has the bit of Failed set like all the
    // others.
    const bool failed = m_statusCode >= 0 && (m_statusCode & CaptureProgress::Failed) != 0;
    // The number is the capture last shown on the progress bar, and it counts only once the data
    // is stored and the run did not fail; until then the answer is 0.
    return CaptureDataState() == CaptureData::Stored && !failed ? CaptureProgressValue() : 0;
}

void CaptureSettingsWidget::SetDataLoading(bool loading)
{
    if (m_dataLoading == loading)
        return;
    // Set before the held end is shown: ShowStatus ends the run and emits signals, and a receiver
    // asking for the data state must no longer find the data loading.
    m_dataLoading = loading;
    if (!loading && !m_heldEnd.isEmpty()) {
        // A copy, because ShowStatus takes the text by reference and a receiver of its signals
        // could start a new run, which clears m_heldEnd.
        const QString text = m_heldEnd;
        m_heldEnd.clear();
        ShowStatus(text, true);
    }
    emit CaptureDataChanged();
}

// Puts up a status text and, with ends set, closes the run before telling the text through State.
// Progress calls it directly, SetDataLoading for an end that was held back.
void CaptureSettingsWidget::ShowStatus(const QString &text, bool ends)
{
    ui->statusValue_label->setText(text);
    WrappedLabelHeight::Fit(ui->statusValue_label);
    // A run that ends has ended when its last state is told: whoever hears it reads the run's
    // outcome (the stored captures, the status) as it stays.
    if (ends)
        SetRunning(false);
    emit State(text);
}

qint64 CaptureSettingsWidget::CaptureSampleProgressValue() const
{
    return ui->captureSample_progressBar->Value();
}

bool CaptureSettingsWidget::AutoExportEnabled() const
{
    return ui->enableAutoExport_checkBox->isChecked();
}

// The slot of the check box stores the value and switches the export fields. No signal comes if
// the state is already the one asked for, and nothing needs storing then.
int CaptureSettingsWidget::SetAutoExportEnabled(const bool &enabled)
{
    ui->enableAutoExport_checkBox->setChecked(enabled);
    return 0;
}

bool CaptureSettingsWidget::DisableWaveViewer() const
{
    return ui->disableWaveViewer_checkBox->isChecked();
}

int CaptureSettingsWidget::SetDisableWaveViewer(const bool &disabled)
{
    ui->disableWaveViewer_checkBox->setChecked(disabled);
    return 0;
}

QString CaptureSettingsWidget::ExportOutputFolder() const
{
    return ui->outputFolder_lineEdit->text();
}

// The folder is checked here before the field is touched, so that the script gets the reason in
// why. The slot checks it as well, but would answer a bad folder with a message box. why may be
// null.
int CaptureSettingsWidget::SetExportOutputFolder(const QString &folder, QString *why)
{
    const QString problem = ExportFolderProblem(folder);
    if (!problem.isEmpty()) {
        if (why != nullptr)
            *why = problem;
        return -1;
    }
    ui->outputFolder_lineEdit->setText(folder);
    on_outputFolder_lineEdit_editingFinished();
    return 0;
}

QString CaptureSettingsWidget::ExportFileName() const
{
    return ui->fileName_lineEdit->text();
}

int CaptureSettingsWidget::SetExportFileName(const QString &name)
{
    // Refused ahead of the slot, which would otherwise put up a message box for an empty name
    // while a script is running.
    if (name.isEmpty())
        return -1;
    ui->fileName_lineEdit->setText(name);
    on_fileName_lineEdit_editingFinished();
    return 0;
}

int CaptureSettingsWidget::FileHandling() const
{
    return ui->fileHandling_comboBox->currentIndex();
}

int CaptureSettingsWidget::SetFileHandling(const qint32 &index)
{
    return SelectIndex(ui->fileHandling_comboBox, index);
}

int CaptureSettingsWidget::FileFormat() const
{
    return ui->fileFormat_comboBox->currentIndex();
}

int CaptureSettingsWidget::SetFileFormat(const qint32 &index)
{
    return SelectIndex(ui->fileFormat_comboBox, index);
}

int CaptureSettingsWidget::ExportRadix() const
{
    return ui->radix_comboBox->currentIndex();
}

// A disabled combo box still takes an index from code, so a script may set the radix before it
// turns on the export or chooses the format that uses it.
int CaptureSettingsWidget::SetExportRadix(const qint32 &index)
{
    return SelectIndex(ui->radix_comboBox, index);
}
