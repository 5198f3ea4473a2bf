/*
 * Builds the central panel, connects its parts and passes requests between them. The constructor
 * makes the parts that exist without columns; CreateViews adds the columns, and until then the
 * view pointers are null. Operations change the configuration or the views and then ask the
 * refresh engine for a pass, while cursor and progress changes travel as signals so that they can
 * start on another thread. Stop ends action handling and refreshing.
 */
#include "viewer/panel/WavePanel.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>

#include "viewer/config/file/CfgFile.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/dialogs/ActionProgressPoller.h"
#include "viewer/panel/dialogs/GuiRequestWait.h"
#include "viewer/panel/dialogs/ProgressDialog.h"
#include "viewer/panel/markers/WaveCaptures.h"
#include "viewer/panel/markers/WaveCaptureTriggerMarker.h"
#include "viewer/panel/markers/WaveMarkers.h"
#include "viewer/panel/WavePanelGuiWorker.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/panel/search/WaveSearch.h"
#include "viewer/panel/WavePanelUah.h"
#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/locking/UiLocker.h"
#include "viewer/views/widgets/Splitter.h"
#include "viewer/views/timescale/WaveTimeScale.h"
#include "viewer/views/timescale/WaveTimeScaleButtons.h"
#include "viewer/views/timescale/WaveTimeScaleLabel.h"
#include "viewer/views/timescale/WaveTimeScaleRuler.h"
#include "viewer/views/timescale/WaveCapturesLabel.h"
#include "viewer/views/timescale/WaveCapturesRuler.h"
#include "viewer/views/sample/WaveView.h"
#include "viewer/views/waves/WaveSelection.h"
#include "viewer/views/labels/WaveNameView.h"
#include "viewer/views/labels/WaveValueView.h"
#include "viewer/views/sample/WaveViewDrawingWidget.h"

WavePanel::WavePanel(QWidget *parent) : QPaintingWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // The static makes the registration run once for all panels. Queued connections need the type
    // registered by name to copy the argument.
    static const int refreshFlagsType = qRegisterMetaType<WavePanel::RefreshFlags>("WavePanel::RefreshFlags");
    Q_UNUSED(refreshFlagsType)
    UiFeature::RegisterMetaType();

    m_sdfIntf = new SdfIntf;
    m_cfg = new WavesCfg(m_sdfIntf);
    // The configuration keeps a pointer to the panel's counter, so the panel must outlive its use.
    m_cfg->SetIdCounter(&m_idCounter);
    // The constructing thread is taken as the GUI thread, so the panel must be made there.
    m_guiThread = QThread::currentThread();
    m_guiWorker = new WavePanelGuiWorker(this);
    m_guiWorker->moveToThread(m_guiThread);
    connect(m_guiWorker, &WavePanelGuiWorker::UserActionEvent, this, &WavePanel::UserActionEvent);
    // With the default connection type, an emit from another thread is queued and the slot runs on
    // the GUI thread; an emit on the GUI thread calls it directly.
    connect(this, &WavePanel::UpdateWaveTimeScale, m_guiWorker, &WavePanelGuiWorker::UpdateWaveTimeScale);
    connect(this, &WavePanel::setCursorReq, m_guiWorker, &WavePanelGuiWorker::setCursor);

    setUpdatesEnabled(true);
    m_uah = new WavePanelUah(this);
    m_captures = new WaveCaptures(this);
    m_timeScale = new WaveTimeScale(this);
    m_markers = new WaveMarkers(this);
    m_refresh = new WavePanelRefresh(this);
    m_selection = new WaveSelection;
    // Made here, on the panel's thread: the searches run on the action worker, where a child of
    // the panel cannot be made.
    m_search = new WaveSearch(this);

    connect(m_markers, &WaveMarkers::UserActionEvent, this, &WavePanel::UserActionEvent);
    connect(this, &WavePanel::ShowProgressBusDialog, this, &WavePanel::ShowProgressBusDialogSlot);
    connect(this, &WavePanel::UpdateProgress, this, &WavePanel::UpdateProgressSlot);
    connect(m_timeScale, &WaveTimeScale::UserActionEvent, this, &WavePanel::UserActionEvent);
    // Relayed as the pass ends (the locker takes unlocks from any thread).
    connect(m_refresh, &WavePanelRefresh::UiSetLock, this, &WavePanel::UiSetLock, Qt::DirectConnection);
    connect(m_cfg, &WavesCfg::Log, this, &WavePanel::Log);
    // Log is overloaded in SdfIntf, so the signature has to be named.
    connect(m_sdfIntf, qOverload<const QString &, VelLog::MessageType, bool>(&SdfIntf::Log), this, &WavePanel::Log);

    // The store must exist before LoadShortcutSet, which reads the current set from it.
    m_keyMapStore = new KeyMapStore;
    LoadShortcutSet();
    SetWavesCfg();
}

// The configuration and the database interface go last, since the parts deleted before them were
// given pointers to them or to the panel. A deleted child widget leaves its parent's list, so the
// QWidget destructor that follows does not delete it twice.
WavePanel::~WavePanel()
{
    DeleteFindDialogs();
    ShowProgressBusDialogSlot(QString(), false);
    delete m_keyMapStore;
    delete m_selection;
    delete m_refresh;
    delete m_uah;
    delete m_markers;
    delete m_timeScale;
    delete m_captures;
    delete m_guiWorker;
    delete m_cfg;
    delete m_sdfIntf;
}

void WavePanel::SetWavesCfg()
{
    m_captures->SetWavesCfg(m_cfg);
    m_selection->SetWavesCfg(m_cfg);
    m_guiWorker->SetSdfIntf(m_sdfIntf);
    m_guiWorker->SetWavesCfg(m_cfg);
}

void WavePanel::LoadShortcutSet()
{
    m_shortcutSet = m_keyMapStore->CurrentSet();
}

// To be called once, after construction: the columns take over widgets and row layouts that the
// time scale, markers and captures already hold. The order of the addWidget calls sets the column
// indexes used for the stretch factors and sizes.
void WavePanel::CreateViews()
{
    m_cfg->SetIdCounter(&m_idCounter);
    m_splitter = new Splitter(Qt::Horizontal, this);
    m_splitter->setBackgroundRole(QPalette::Highlight);
    connect(m_splitter, &Splitter::UserActionEvent, this, &WavePanel::UserActionEvent);

    m_nameView = new WaveNameView(this, m_cfg, m_timeScale->GetButtons(), m_markers->NameRowLayout(),
                                  m_captures->NameLabel());
    m_nameView->StartGuiWorker();
    m_splitter->addWidget(m_nameView);
    connect(m_nameView, &WaveNameView::UserActionEvent, this, &WavePanel::UserActionEvent);
    m_valueView = new WaveValueView(this, m_cfg, m_timeScale->GetLabel(), m_markers->ValueRowLayout(),
                                    m_captures->ValueLabel());
    m_valueView->StartGuiWorker();
    m_splitter->addWidget(m_valueView);
    connect(m_valueView, &WaveValueView::UserActionEvent, this, &WavePanel::UserActionEvent);
    m_waveView = new WaveView(this, m_cfg, m_timeScale->GetRuler(), m_markers->PointerRowLayout(), m_captures->Ruler());
    m_splitter->addWidget(m_waveView);
    connect(m_waveView, &WaveView::UserActionEvent, this, &WavePanel::UserActionEvent);
    // Only the sample column has a stretch factor, so extra width from resizing the panel goes to
    // it while names and values keep theirs.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setStretchFactor(2, 1);
    // The splitter treats these as proportions when they do not add up to its real width.
    m_splitter->setSizes({InitialNameWidth, InitialValueWidth, InitialWaveWidth});
    // The markers and the trigger overlay draw over the samples.
    m_markers->setParent(m_waveView);
    m_captures->setParent(m_waveView);
    m_markers->move(0, 0);
    m_captures->move(0, 0);
    // Changing the parent hides a widget, so both have to be shown again.
    m_markers->show();
    m_captures->show();
    // Its three parts went to the columns.
    m_timeScale->hide();

    m_reorder = new ObjectReorder(m_cfg, this);
    m_cfg->SetObjectReorder(m_reorder);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    // Raised above the other children of the wave view; the captures come second and so lie on top
    // of the markers.
    m_markers->raise();
    m_captures->raise();
    // Comes last because it works on the name column made above.
    SetUpEdits();
}

void WavePanel::Stop()
{
    // Actions are disabled first, because they are what asks for new refreshes.
    m_uah->Disable();
    m_refresh->Stop();
}

QString WavePanel::FileName() const
{
    CfgFile *cfgFile = m_sdfIntf->GetCfgFile();
    // Empty while the database interface has no configuration file.
    return cfgFile != nullptr ? cfgFile->getFileName() : QString();
}

void WavePanel::StoreCfg()
{
    m_cfg->StoreCfg(false);
}

void WavePanel::RefreshDefaultSettingsChanged(void *sender)
{
    // The panel that announced the change skips it. The sender must be a WavePanel pointer turned
    // into void *: the class has two bases, and a pointer to one of them may hold a different
    // address.
    if (sender != this)
        Refresh(SettingsChanged);
}

void WavePanel::SetVerticalOffset(const int *offset, const bool *refresh)
{
    // Stored even before the columns exist, so VerticalOffset answers with the latest value. Both
    // pointers are read without a check and must not be null.
    m_verticalOffset.store(*offset);
    // The wave view is made last, so when it exists the name and value columns do too. All three
    // get the same offset, which keeps their rows level.
    if (m_waveView != nullptr) {
        m_nameView->SetVerticalOffset(*offset);
        m_valueView->SetVerticalOffset(*offset);
        m_waveView->SetVerticalOffset(*offset);
    }
    if (*refresh)
        Refresh(VerticalScroll);
}

void WavePanel::NameColumnScrolled()
{
    Refresh(NamesScrolled);
}

void WavePanel::ValueColumnScrolled()
{
    Refresh(ValuesScrolled);
}

void WavePanel::ToggleShortNames()
{
    // With a name column the switch goes through the column; before CreateViews it is flipped in
    // the configuration itself.
    if (m_nameView != nullptr)
        m_nameView->SetShortNames(!m_nameView->GetShortNames());
    else
        m_cfg->SetShortSignalNames(!m_cfg->GetShortSignalNames());
    Refresh(VerticalScroll);
    m_cfg->StoreCfg(false);
}

void WavePanel::ToggleSnapToTransition()
{
    // Unlike ToggleShortNames, this requests no refresh and makes no StoreCfg call.
    m_cfg->SetSnapToTransition(!m_cfg->GetSnapToTransition());
}

void WavePanel::Refresh(WavePanel::RefreshFlags code)
{
    m_refresh->RequestRefresh(code);
}

void WavePanel::LockUi(UiFeatures feature)
{
    // Without a locker, as in a panel used on its own, locking does nothing.
    if (m_uiLocker != nullptr)
        m_uiLocker->LockFeature(feature);
}

void WavePanel::UnlockUi(UiFeatures feature)
{
    if (m_uiLocker != nullptr)
        m_uiLocker->UnlockFeature(feature);
}

void WavePanel::resizeEvent(QResizeEvent *event)
{
    QPaintingWidget::resizeEvent(event);
    // Nobody to answer (no window yet): no action, which would only be lost.
    if (receivers(SIGNAL(UserActionEvent(UserAction *))) > 0)
        emit UserActionEvent(
            new UserAction(UserActionSource::PanelPaint, UserActionType::Repaint, UserActionThread::Worker));
}

void WavePanel::ShowProgressBusDialogSlot(const QString &text, bool show)
{
    if (!show) {
        // The QPointer turns null when the dialog dies, so hiding twice, or hiding when nothing
        // was shown, only deletes a null pointer.
        delete m_progressDialog.data();
        return;
    }
    // At most one dialog exists: a second request to show changes its text and does not restart
    // the delay.
    if (m_progressDialog != nullptr) {
        m_progressDialog->setLabelText(text);
        return;
    }
    m_progressDialog = new ProgressDialog(text, this, Qt::WindowFlags(), m_timing.progressDialogDelayMs);
}

void WavePanel::UpdateProgressSlot(qint8 percent)
{
    // Percentages can arrive queued from another thread, so one that comes after the dialog has
    // closed is dropped.
    if (m_progressDialog != nullptr)
        m_progressDialog->SetPercent(percent);
}

ActionProgressPoller *WavePanel::StartProgressPoller(qint8 *progress)
{
    // The poller reads through progress, which must stay valid until StopProgressPoller. It emits
    // a signal instead of calling the dialog, so the dialog is touched only on the panel's thread.
    // The caller owns the returned poller.
    return new ActionProgressPoller(progress, m_timing.progressPollMs, [this](qint8 percent) { emit UpdateProgress(percent); });
}

void WavePanel::StopProgressPoller(ActionProgressPoller *poller)
{
    delete poller;
}

void WavePanel::SetWaitCursor()
{
    // Sent to the GUI-thread companion instead of setting the cursor here, so this may be called
    // from a worker thread.
    emit setCursorReq(QCursor(Qt::BusyCursor));
}

void WavePanel::SetDefaultCursor()
{
    emit setCursorReq(QCursor(Qt::ArrowCursor));
}

// Shows the busy cursor only if the work outlasts the delay, 300 ms by default. The caller owns
// the timer; stopping or deleting it earlier leaves the cursor alone. It must be started on the
// timer's own thread, which needs a running event loop.
void WavePanel::StartBusyCursorTimer(QTimer *timer)
{
    timer->setSingleShot(true);
    timer->setInterval(m_timing.busyCursorDelayMs);
    // Direct, so the slot runs on the timer's thread without waiting for the panel's event loop;
    // it only emits a signal.
    connect(timer, &QTimer::timeout, this, &WavePanel::SetWaitCursor, Qt::DirectConnection);
    timer->start();
}

void WavePanel::RepaintAll()
{
    update();
    QWidget *area = m_waveView != nullptr ? m_waveView->SampleArea() : nullptr;
    // The casts give the list one element type. Before CreateViews the column entries are null and
    // are skipped below. update() only schedules a paint, so several calls in a row can merge into
    // one.
    for (QWidget *child : {static_cast<QWidget *>(m_captures), static_cast<QWidget *>(m_timeScale),
                           static_cast<QWidget *>(m_markers), static_cast<QWidget *>(m_splitter),
                           static_cast<QWidget *>(m_waveView), area,
                           static_cast<QWidget *>(m_nameView), static_cast<QWidget *>(m_valueView), static_cast<QWidget *>(m_captures->TriggerMarker())}) {
        if (child != nullptr)
            child->update();
    }
}
