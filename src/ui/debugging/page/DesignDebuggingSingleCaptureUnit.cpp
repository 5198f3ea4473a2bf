#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui_DesignDebuggingSingleCaptureUnit.h"

#include "project/CfgDB.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDataGroupSettingsList.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBTriggerSettings.h"
#include "project/CfgDBWaveViewer.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/capture/chDdCaptureSettings.h"
#include "ui/debugging/groups/DataGroupSelectionWidget.h"
#include "ui/debugging/groups/chDdDataGroupSelection.h"
#include "ui/debugging/page/WaveViewerWidget.h"
#include "ui/debugging/page/chDesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/trigger/TriggerAndQualificationWidget.h"
#include "ui/debugging/trigger/chDdTriggerAndQualificationWidget.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/export/dialogs/SdfExportDialog.h"
#include "viewer/shell/window/Tolvex.h"
#include "viewer/shell/window/chTolvex.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

DesignDebuggingSingleCaptureUnit::DesignDebuggingSingleCaptureUnit(QWidget *parent)
    : QWidget(parent), ui(new Ui::DesignDebuggingSingleCaptureUnit)
{
    ui->setupUi(this);
    // Of the width the tab gains or loses, the trigger editors take two thirds.
    ui->splitter->setStretchFactor(0, 1);
    ui->splitter->setStretchFactor(1, 2);
    // Of the height it gains or loses, all goes to the viewer.
    ui->splitter_2->setStretchFactor(0, 0);
    ui->splitter_2->setStretchFactor(1, 1);
    m_captureSettings = new CaptureSettingsWidget(this);
    ui->captureSettings_widget->SetFloatingWidget(m_captureSettings);
    ui->captureSettings_widget->SetName(m_captureSettings->Title());
    m_waveViewer = new WaveViewerWidget(this);
    ui->waveViewer_widget->SetFloatingWidget(m_waveViewer);
    ui->waveViewer_widget->SetName(m_waveViewer->Title());

    connect(m_waveViewer, &WaveViewerWidget::DefaultSettingsChanged, this,
            &DesignDebuggingSingleCaptureUnit::DefaultSettingsChanged);
    DataGroupSelectionWidget *selector = ui->dataGroupSelection_widget;
    connect(selector, &DataGroupSelectionWidget::BackupWavesFiles, m_waveViewer, &WaveViewerWidget::BackupWavesFiles);
    connect(selector, qOverload<qint32 *>(&DataGroupSelectionWidget::DeleteWaveFilesReq), this, [this](qint32 *result) {
        const qint32 r = m_unitSettings != nullptr ? DeleteWaveFiles(m_unitSettings->DataGroup()) : 0;
        if (result != nullptr)
            *result = r;
    });
    connect(selector, qOverload<int, int, qint32 *>(&DataGroupSelectionWidget::DeleteWaveFilesReq), this,
            &DesignDebuggingSingleCaptureUnit::DeleteWaveFilesReq);
    connect(m_captureSettings, &CaptureSettingsWidget::UpdateCfgReq, this, &DesignDebuggingSingleCaptureUnit::UpdateCfgReq);
    connect(m_captureSettings, &CaptureSettingsWidget::Start, this, &DesignDebuggingSingleCaptureUnit::Start);
    connect(m_captureSettings, &CaptureSettingsWidget::Stop, this, &DesignDebuggingSingleCaptureUnit::Stop);
    connect(m_captureSettings, &CaptureSettingsWidget::Running, this, &DesignDebuggingSingleCaptureUnit::Running);
    connect(m_captureSettings, &CaptureSettingsWidget::State, this, [this](QString text) {
        m_stateText = text;
        emit State(text);
    });
    connect(m_captureSettings, &CaptureSettingsWidget::DownloadData, this, &DesignDebuggingSingleCaptureUnit::DownloadData);
    connect(m_captureSettings, qOverload<QString, quint32, bool>(&CaptureSettingsWidget::Log), this,
            qOverload<QString, quint32, bool>(&DesignDebuggingSingleCaptureUnit::Log));
    connect(selector, &DataGroupSelectionWidget::Log, this,
            qOverload<QString, quint32, bool>(&DesignDebuggingSingleCaptureUnit::Log));
    connect(selector, &DataGroupSelectionWidget::DataGroupChanged, this, &DesignDebuggingSingleCaptureUnit::DataGroupChanged);
    connect(ui->triggerAndQualification_widget, &TriggerAndQualificationWidget::SetOtherCaptureUnitsCommonClock, this,
            &DesignDebuggingSingleCaptureUnit::SetOtherCaptureUnitsCommonClock);
    connect(ui->triggerAndQualification_widget, &TriggerAndQualificationWidget::GetOtherCaptureUnitsCommonClock, this,
            &DesignDebuggingSingleCaptureUnit::GetOtherCaptureUnitsCommonClock);

    // The capture's data is stored once the viewer has opened the database the engine wrote.
    Tolvex *viewer = m_waveViewer->Viewer();
    connect(viewer, &Tolvex::LoadEnded, this, &DesignDebuggingSingleCaptureUnit::UpdateDataLoading);
    // A script's export of the unit's waves takes the capture's data once it is stored.
    viewer->ExportDialog()->SetDataWait([this] { return WaitForCaptureData(); });

    m_scriptHandler = new chDesignDebuggingSingleCaptureUnit;
    m_scriptHandler->AddChild(selector->ScriptHandler());
    m_scriptHandler->AddChild(m_captureSettings->ScriptHandler());
    m_scriptHandler->AddChild(ui->triggerAndQualification_widget->ScriptHandler());
    m_scriptHandler->AddChild(m_waveViewer->ScriptHandler());
}

void DesignDebuggingSingleCaptureUnit::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_heightsShared)
        return;
    // The panels above the viewer get the height they need to show the selected group, the
    // conditions and the capture status whole; the viewer, where the captures are looked at, all
    // the rest.
    layout()->activate();
    const int height = ui->splitter_2->height();
    const int above = ui->splitter->minimumSizeHint().height();
    if (height <= above + ui->splitter_2->handleWidth())
        return;
    ui->splitter_2->setSizes({above, height - above - ui->splitter_2->handleWidth()});
    m_heightsShared = true;
}

DesignDebuggingSingleCaptureUnit::~DesignDebuggingSingleCaptureUnit()
{
    // The viewer's queue runs out while it goes: nothing it reports reaches this tab any more. Nor
    // does the deletion asked for when the page took the tab out, should the page delete it at once
    // (it goes itself): that would delete the tab a second time, in the middle of this.
    Tolvex *viewer = m_waveViewer->Viewer();
    disconnect(viewer, &Tolvex::LoadEnded, this, nullptr);
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    QCoreApplication::removePostedEvents(this, QEvent::DeferredDelete);
    viewer->ExportDialog()->SetDataWait({});
    m_captureSettings->blockSignals(true);
    delete m_captureSettings;
    m_waveViewer->blockSignals(true);
    delete m_waveViewer;
    delete m_scriptHandler;
    delete ui;
}

CaptureSettingsWidget *DesignDebuggingSingleCaptureUnit::CaptureSettings() const
{
    return m_captureSettings;
}

DataGroupSelectionWidget *DesignDebuggingSingleCaptureUnit::DataGroupSelection() const
{
    return ui->dataGroupSelection_widget;
}

TriggerAndQualificationWidget *DesignDebuggingSingleCaptureUnit::TriggerAndQualification() const
{
    return ui->triggerAndQualification_widget;
}

WaveViewerWidget *DesignDebuggingSingleCaptureUnit::WaveViewer() const
{
    return m_waveViewer;
}

void DesignDebuggingSingleCaptureUnit::SetConfiguration(CfgDB *project, int unitIndex, quint64 memoryShare)
{
    m_project = project;
    m_unitIndex = unitIndex;
    m_captureUnit = project ? project->CoreInsertion()->CaptureUnits()->CaptureUnit(unitIndex) : nullptr;
    m_unitSettings = project ? project->DesignDebugging()->CaptureUnitSettings(unitIndex) : nullptr;
    if (m_captureUnit == nullptr || m_unitSettings == nullptr)
        return;
    m_captureSettings->SetConfiguration(project, m_captureUnit, m_unitSettings->CaptureSettings(),
                                        project->CoreInsertion()->LinkSettings()->Upstream(), memoryShare);
    if (m_unitSettings->DataGroup() >= m_unitSettings->DataGroups()->NrOfDataGroupSettings())
        m_unitSettings->SetDataGroup(0);
    const int group = m_unitSettings->DataGroup();
    m_waveViewer->SetCaptureUnit(m_captureUnit, m_unitSettings->DataGroups()->DataGroupSettings(group)->WaveViewer(),
                                 unitIndex, group);
    UpdateDataGroupPanels(false);
}

void DesignDebuggingSingleCaptureUnit::Unbind()
{
    m_project = nullptr;
    m_captureUnit = nullptr;
    m_unitSettings = nullptr;
    m_captureSettings->SetConfiguration(nullptr, nullptr, nullptr, nullptr, 0);
    ui->dataGroupSelection_widget->SetConfiguration(nullptr, m_unitIndex);
    m_waveViewer->SetCaptureUnit(nullptr, nullptr, m_unitIndex, 0);
}

void DesignDebuggingSingleCaptureUnit::UpdateDataGroupPanels(bool open)
{
    if (m_unitSettings == nullptr)
        return;
    const int group = m_unitSettings->DataGroup();
    CfgDBTriggerSettings *trigger = m_unitSettings->DataGroups()->DataGroupSettings(group)->TriggerSettings();
    ui->triggerAndQualification_widget->SetEquations(m_project, m_unitIndex, group, trigger->TriggerEquation(),
                                                     trigger->QualificationEquation());
    ui->triggerAndQualification_widget->Reload();
    ui->dataGroupSelection_widget->SetConfiguration(m_project, m_unitIndex);
    m_waveViewer->SetCaptureUnit(m_captureUnit, m_unitSettings->DataGroups()->DataGroupSettings(group)->WaveViewer(),
                                 m_unitIndex, group);
    if (open)
        OpenDataBase();
}

void DesignDebuggingSingleCaptureUnit::OpenDataBase()
{
    // The engine is writing the unit's database: the viewer opens it once the engine is done.
    if (!m_engineWriting)
        m_waveViewer->OpenDataBase();
}

void DesignDebuggingSingleCaptureUnit::Refresh()
{
    ui->dataGroupSelection_widget->Refresh();
    m_captureSettings->Refresh();
    UpdateDataGroupPanels(false);
    OpenDataBase();
}

void DesignDebuggingSingleCaptureUnit::DataGroupChanged(int index)
{
    if (m_unitSettings == nullptr)
        return;
    m_waveViewer->CloseDataBase();
    m_unitSettings->SetDataGroup(index);
    UpdateDataGroupPanels(true);
}

void DesignDebuggingSingleCaptureUnit::EnableCapture(bool enable, const QString &offReason)
{
    m_captureSettings->EnableCapture(enable, offReason);
}

void DesignDebuggingSingleCaptureUnit::SetRunning(bool running)
{
    m_captureSettings->SetRunning(running);
}

bool DesignDebuggingSingleCaptureUnit::IsRunning() const
{
    return m_captureSettings->IsRunning();
}

void DesignDebuggingSingleCaptureUnit::DownloadStarted()
{
    m_captureSettings->DownloadStarted();
}

void DesignDebuggingSingleCaptureUnit::Progress(CaptureProgress *progress)
{
    if (auto *panel = qobject_cast<CaptureSettingsWidget *>(ui->captureSettings_widget->Widget()))
        panel->Progress(progress);
}

void DesignDebuggingSingleCaptureUnit::CloseSdfDataBase()
{
    m_engineWriting = true;
    m_captureSettings->SetDataLoading(true);
    if (auto *panel = qobject_cast<WaveViewerWidget *>(ui->waveViewer_widget->Widget()))
        panel->CloseDataBase();
}

void DesignDebuggingSingleCaptureUnit::SdfEncodingDone()
{
    m_engineWriting = false;
    if (m_unitSettings != nullptr)
        m_waveViewer->SetWaveViewerDisabled(m_unitSettings->CaptureSettings()->DisableWaveViewer());
    m_waveViewer->OpenDataBase();
    UpdateDataLoading();
}

void DesignDebuggingSingleCaptureUnit::UpdateDataLoading()
{
    if (!m_engineWriting && !m_waveViewer->Viewer()->LoadPending())
        m_captureSettings->SetDataLoading(false);
}

QString DesignDebuggingSingleCaptureUnit::WaitForCaptureData()
{
    for (;;) {
        // Connected before the look: a change in between still wakes the loop.
        QEventLoop loop;
        connect(m_captureSettings, &CaptureSettingsWidget::CaptureDataChanged, &loop, &QEventLoop::quit);
        switch (m_captureSettings->CaptureDataState()) {
        case CaptureSettingsWidget::CaptureData::Capturing:
            // The trigger may never come: no wait for it.
            return QStringLiteral("The capture of this unit is still running: its data is not stored yet.");
        case CaptureSettingsWidget::CaptureData::AwaitingDownload:
            return QStringLiteral("The data of this unit's capture waits for its manual download: it is not "
                                  "stored yet.");
        case CaptureSettingsWidget::CaptureData::Stored:
            return m_waveViewer->Viewer()->WaitForLoads();
        case CaptureSettingsWidget::CaptureData::Storing:
            // Downloads end, a stalled one too, and the viewer's opening of the file ends.
            break;
        }
        // A loop that ends with another code was ended by the program's exit.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0)
            return QStringLiteral("The program is ending.");
    }
}

qint32 DesignDebuggingSingleCaptureUnit::DeleteWaveFiles(int dataGroup)
{
    if (m_unitSettings == nullptr)
        return 0;
    qint32 result = 0;
    // The shown group's files are open in the viewer: it closes and deletes them first.
    if (dataGroup == m_unitSettings->DataGroup())
        m_waveViewer->DeleteWaveFiles(&result);
    if (result != 0)
        return result;
    // Whatever is still on disk goes by its path: after a deletion that failed the viewer has
    // nothing open any more, and a second try must not pass while the files are still there.
    CfgDBDataGroupSettings *entry = m_unitSettings->DataGroups()->DataGroupSettings(dataGroup);
    if (entry == nullptr)
        return 0;
    const QString path = entry->WaveViewer()->SdfFile();
    if (path.isEmpty())
        return 0;
    // The configuration file is the one the viewer keeps beside the database.
    const QString cfgPath = SdfIntf::MakeCfgFileName(path);
    if (QFile::exists(path) && !QFile::remove(path))
        result = -1;
    if (QFile::exists(cfgPath) && !QFile::remove(cfgPath))
        result = -2;
    return result;
}

void DesignDebuggingSingleCaptureUnit::SetOtherCaptureUnitsCommonClock(int mask)
{
    if (m_unitSettings != nullptr)
        m_unitSettings->CaptureSettings()->SetOtherCaptureUnitsCommonClock(mask);
}

void DesignDebuggingSingleCaptureUnit::GetOtherCaptureUnitsCommonClock(qint32 &mask)
{
    if (m_unitSettings != nullptr)
        mask = m_unitSettings->CaptureSettings()->OtherCaptureUnitsCommonClock();
}

void DesignDebuggingSingleCaptureUnit::RefreshDefaultSettingsChanged(void *source)
{
    m_waveViewer->RefreshDefaultSettingsChanged(source);
}

void DesignDebuggingSingleCaptureUnit::Close(int)
{
    ui->captureSettings_widget->Close(0);
    ui->waveViewer_widget->Close(0);
    ui->triggerAndQualification_widget->DockTriggerPanels();
}

void DesignDebuggingSingleCaptureUnit::Close()
{
    Close(0);
}
