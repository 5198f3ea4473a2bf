#include "viewer/shell/window/Tolvex.h"
#include "ui_Tolvex.h"

#include "foundation/messages/VelMsgHub.h"
#include "sigdb/read/SdfFile.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/WavePanel.h"
#include "viewer/panel/WavePanelUah.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/locking/UiLocker.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionHandler.h"
#include "viewer/shell/actions/UserActionLoadFile.h"
#include "viewer/shell/actions/UserActionQueue.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/ViewerIcons.h"
#include "viewer/shell/export/dialogs/SdfExportDialog.h"
#include "viewer/shell/export/dialogs/chSdfExportDialog.h"
#include "viewer/shell/settings/SettingsExportImport.h"
#include "viewer/shell/window/MainMenu.h"
#include "viewer/shell/window/MainToolbar.h"
#include "viewer/shell/window/TolvexUah.h"
#include "viewer/shell/window/chTolvex.h"

#include <QColor>
#include <QEventLoop>

Tolvex::Tolvex(QWidget *parent) : QMainWindow(parent)
{
    VelMsgHub::instance(this);
    ViewerIcons::Load();
    UiFeature::RegisterMetaType();
    setAutoFillBackground(false);
    ui = new Ui::Tolvex;
    ui->setupUi(this);
    panel = ui->wavePanel;

    menu = new MainMenu(ui->menuBar);
    toolbar = new MainToolbar(ui->mainToolBar);
    rootHandler = new UserActionHandler;
    uiLocker = new UiLocker;
    menu->RegisterFeatures(uiLocker);
    toolbar->RegisterFeatures(uiLocker);

    panel->SetUiLocker(uiLocker);
    panel->CreateViews();
    sdfIntf = panel->GetSdfIntf();
    wavesCfg = panel->GetWavesCfg();

    exportDialog = new SdfExportDialog(this);
    exportDialog->SetSdfIntf(sdfIntf);
    exportDialog->SetWavesCfg(wavesCfg);

    connect(panel, &WavePanel::UiSetLock, this, &Tolvex::UiSetLock);
    connect(panel, &WavePanel::DataBaseChanged, this, &Tolvex::DataBaseChanged);
    connect(panel, &WavePanel::DefaultSettingsChanged, this, &Tolvex::DefaultSettingsChanged);

    queue = new UserActionQueue(rootHandler);
    // Of the actions the worker has handled (every mouse move and repaint among them), only the
    // end of an opening goes on, and is picked out on the worker's own thread.
    connect(
        queue, &UserActionQueue::ActionDone, this,
        [this](int type) {
            if (type == UserActionType::LoadFile)
                emit LoadEnded();
        },
        Qt::DirectConnection);
    connect(menu, &MainMenu::UserActionEvent, queue, &UserActionQueue::Add);
    connect(toolbar, &MainToolbar::UserActionEvent, queue, &UserActionQueue::Add);

    // The window's own commands come first in the chain, the panel's second.
    uah = new TolvexUah(this);
    queue->AddHandler(uah);
    connect(panel, &WavePanel::UserActionEvent, queue, &UserActionQueue::Add);
    queue->AddHandler(panel->GetUah());

    scriptHandler = new chTolvex(panel, exportDialog);
    scriptHandler->AddChild(exportDialog->ScriptHandler());
    // A script's export reads the database the window is opening only once it is open.
    exportDialog->SetDataWait([this] { return WaitForLoads(); });
}

Tolvex::~Tolvex()
{
    // No action may run against a panel that is being taken apart: the queue lets the pending
    // ones run out and stops its worker first, then the panel's handler and refresh thread stop.
    delete queue;
    queue = nullptr;
    panel->Stop();
    // The database and its configuration are released with the window.
    panel->CloseDatabase(false);
    delete ui;
    delete scriptHandler;
    delete rootHandler;
    delete uah;
    exportDialog->deleteLater();
    delete uiLocker;
    delete toolbar;
    delete menu;
}

int Tolvex::OpenFile(const QString &path)
{
    auto *load = new UserActionLoadFile(UserActionSource::Shell, UserActionType::LoadFile,
                                        UserActionThread::WorkerLong);
    load->SetPath(path);
    queue->Add(load);
    return 0;
}

void Tolvex::CloseDatabase(const bool &blocking, const bool &refresh)
{
    if (blocking) {
        panel->CloseDatabase(refresh);
        return;
    }
    queue->Add(new UserAction(UserActionSource::Shell, UserActionType::CloseDatabase,
                              UserActionThread::WorkerLong));
}

QString Tolvex::FileName() const
{
    return panel->FileName();
}

bool Tolvex::LoadPending() const
{
    return queue != nullptr && queue->Holds(UserActionType::LoadFile);
}

QString Tolvex::WaitForLoads()
{
    for (;;) {
        // Connected before the look: an opening that ends in between still wakes the loop.
        QEventLoop loop;
        connect(this, &Tolvex::LoadEnded, &loop, &QEventLoop::quit);
        if (!LoadPending())
            return QString();
        // A loop that ends with another code was ended by the program's exit.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0)
            return tr("The program is ending.");
    }
}

void Tolvex::RefreshDefaultSettingsChanged(void *source)
{
    panel->RefreshDefaultSettingsChanged(source);
}

void Tolvex::BackupWavesFiles(QString folder, qint32 *result)
{
    panel->CopyDatabaseFiles(folder, result);
}

void Tolvex::DeleteWaveFiles(qint32 *result)
{
    panel->DeleteDatabaseFiles(result);
}

void Tolvex::SetMenuBarVisible(bool visible)
{
    ui->menuBar->setVisible(visible);
}

void Tolvex::SetStatusBarVisible(bool visible)
{
    ui->statusBar->setVisible(visible);
}

void Tolvex::SetWaveViewerDisabled(bool disabled)
{
    Q_UNUSED(disabled)
}

void Tolvex::UiSetLock(UiFeatures feature, bool lock)
{
    if (lock)
        uiLocker->LockFeature(feature);
    else
        uiLocker->UnlockFeature(feature);
}

int Tolvex::ExportWaves()
{
    quint64 first = 0;
    quint64 last = 0;
    panel->GetVisibleSamples(first, last);
    exportDialog->SetVisibleSamples(first, last);
    exportDialog->exec();
    return 0;
}

int Tolvex::EditSettings()
{
    panel->EditSettings();
    return 0;
}

int Tolvex::ExportSettings()
{
    SettingsExportImport bundle(wavesCfg);
    return bundle.Export();
}

int Tolvex::ImportSettings()
{
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    const int oldHeight = int(settings->DefaultWaveHeight());
    const int oldSpacing = int(settings->WaveSpacing());
    const QColor oldColor = settings->DefaultWaveColor();

    SettingsExportImport bundle(wavesCfg);
    connect(&bundle, &SettingsExportImport::UserActionEvent, queue, &UserActionQueue::Add);
    int result = bundle.Import();
    if (result != 0)
        return result;

    const int height = int(settings->DefaultWaveHeight());
    const int spacing = int(settings->WaveSpacing());
    const bool changed = height != oldHeight || spacing != oldSpacing || settings->DefaultWaveColor() != oldColor;
    if (bundle.WaveCfgImported()) {
        // The configuration file was replaced: the database is opened again with it (or, when it
        // cannot be read, with the default rows), as a reload does.
        SdfFile *file = sdfIntf->GetSdfFile();
        if (file != nullptr && sdfIntf->IsOpen())
            result = panel->OpenDatabase(file, false);
    } else if (!changed) {
        return 0;
    }
    if (changed)
        panel->ApplyDefaultWaveChanges(oldHeight, oldSpacing, oldColor);
    panel->Refresh(WavePanel::SettingsChanged);
    return result;
}
