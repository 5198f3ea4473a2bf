#pragma once

#include <QColor>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QVector>

#include <atomic>
#include <functional>
#include <mutex>

#include "foundation/messages/VelLog.h"
#include "viewer/panel/PanelMetaTypes.h"
#include "viewer/panel/dialogs/ProgressDialog.h"
#include "viewer/panel/refresh/WavePanelRefreshTarget.h"
#include "viewer/shell/locking/UiFeatures.h"
#include "viewer/views/drawing/QPaintingWidget.h"

class ActionProgressPoller;
class AllSignalsDialog;
class CfgObject;
class DragAndDrop;
class FindSignal;
class FindValue;
class SdfAction;
class SdfActionBits;
class WaveCfg;
class WaveSearch;
class KeyMapStore;
class ObjectReorder;
class QTimer;
class SdfFile;
class ShortcutSet;
class SdfIntf;
class Splitter;
class UiLocker;
class UserAction;
class WaveCaptures;
class WaveMarkers;
class WavePanelGuiWorker;
class WavePanelRefresh;
class WavePanelUah;
class WaveTimeScale;
class WaveView;
class WaveNameView;
class WaveSelection;
class WaveValueView;
class WavesCfg;

// The viewer window's central panel: owns the open signal database (through SdfIntf), its display
// configuration, the columns, time scale, captures strip and markers, and the refresh engine.
// Every operation starts as a user action handled by WavePanelUah on the action worker (or the
// GUI thread); every change ends in a refresh request whose pass runs the step operations below
// on the refresh thread.
class WavePanel : public QPaintingWidget, public WavePanelRefreshTarget
{
    Q_OBJECT
public:
    enum RefreshFlags : int {
        Loaded = 0,
        Reloaded = 1,
        Closed = 2,
        MarkersChanged = 3,
        RangeChanged = 4,
        ZoomGesture = 5,
        ColumnsResized = 6,
        MarkerMoved = 7,
        SelectionChanged = 8,
        VerticalScroll = 9,
        BusCreated = 10,
        BusSplit = 11,
        SignalsSwapped = 12,
        Renamed = 14,
        HeightChanged = 15,
        ColorChanged = 16,
        RadixChanged = 17,
        FormatChanged = 18,
        BusExpanded = 19,
        NamesScrolled = 20,
        ValuesScrolled = 21,
        ConfigChanged = 22,
        Nothing = 23,
        SeparatorAdded = 24,
        GroupsChanged = 25,
        SettingsChanged = 26,
        AllSelected = 27,
    };

    // Delays and intervals; tests shorten them.
    struct Timing {
        int progressPollMs = 100;
        int progressDialogDelayMs = 250;
        int busyCursorDelayMs = 300;
    };
    static constexpr int MaxZoomHistory = 16;
    static constexpr int InitialNameWidth = 100;
    static constexpr int InitialValueWidth = 50;
    static constexpr int InitialWaveWidth = 700;

    explicit WavePanel(QWidget *parent = nullptr);
    ~WavePanel() override;
    int Kind() const override { return KindPanel; }

    // Owner's set-up and tear-down.
    void SetUiLocker(UiLocker *locker) { m_uiLocker = locker; }
    UiLocker *GetUiLocker() const { return m_uiLocker; }
    void CreateViews();
    void Stop();
    SdfIntf *GetSdfIntf() const { return m_sdfIntf; }
    WavesCfg *GetWavesCfg() const { return m_cfg; }
    WavePanelUah *GetUah() const { return m_uah; }
    WaveMarkers *GetMarkers() const { return m_markers; }
    WaveCaptures *GetCaptures() const { return m_captures; }
    WaveTimeScale *GetTimeScale() const { return m_timeScale; }
    WavePanelRefresh *GetRefresh() const { return m_refresh; }
    KeyMapStore *GetKeyMapStore() const { return m_keyMapStore; }
    ShortcutSet *GetShortcutSet() const { return m_shortcutSet; }
    ObjectReorder *GetObjectReorder() const { return m_reorder; }
    Splitter *GetSplitter() const { return m_splitter; }
    WaveView *GetWaveView() const { return m_waveView; }
    WaveNameView *GetNameView() const { return m_nameView; }
    WaveValueView *GetValueView() const { return m_valueView; }
    WaveSelection *GetSelection() const { return m_selection; }
    Timing &GetTiming() { return m_timing; }
    QString FileName() const;
    void GetVisibleSamples(quint64 &first, quint64 &last);
    void LoadShortcutSet();
    void StoreCfg();
    void RefreshDefaultSettingsChanged(void *sender);
    void SetVerticalOffset(const int *offset, const bool *refresh);
    int VerticalOffset() const { return m_verticalOffset; }
    void NameColumnScrolled();
    void ValueColumnScrolled();
    void ToggleShortNames();
    void ToggleSnapToTransition();

    // ---- Edits, dialogs, searches, files, keys and mouse (WavePanelEdit.cpp, WavePanelDialogs.cpp,
    // WavePanelFiles.cpp, WavePanelInput.cpp) ----
    void RenameSelectedWave();
    void ApplyName(CfgObject *object, const QString &name);
    void SetSelectedWaveHeight();
    void ApplyHeight(int height);
    void SetRadix(int radix);
    void SetFormat(int format);
    void SetColor(int code);
    void SetNameColor(const QColor &color);
    void SetValueColor(const QColor &color);
    void SetWaveColor(const QColor &color);
    void CreateBus();
    void SplitBus();
    void SwapBus();
    int ExpandBus(WaveCfg *wave);
    void SwapSelectedSignals();
    void SwapSignals(const QVector<CfgObject *> &objects, bool withProgress);
    void CopyWaves();
    void CutWaves();
    void PasteWaves();
    void DeleteWaves();
    void AddSeparator();
    void MakeGroup();
    void SplitGroup();
    void CopyNamesAndValues(bool names, bool values);
    void SelectObject(int id, int modifiers, bool force);
    void SelectAll();
    void SelectPrevious();
    void SelectNext();
    void FindSignalByName(const QString &text, bool forward);
    // A go-to-sample action with a sample (a value-search hit) moves there; without, the dialog asks.
    void GoToSample(const UserAction *action);
    void GoToMarker(bool forward);
    void FindAnyEdge(bool forward);
    void FindRisingEdge(bool forward);
    void FindFallingEdge(bool forward);
    void FindTrigger(bool forward);
    void SnapCurrentMarker();
    void ShowFindSignalDialog();
    void ShowFindValueDialog();
    void FindValueRequest();
    void RequestFindSignal();
    void RequestFindValue();
    // Cancels a running value search and waits for it (before the database is closed or opened).
    void StopValueSearch();
    void ToggleAllSignalsDialog();
    void HideAllSignalsDialog();
    AllSignalsDialog *GetAllSignalsDialog() const;
    // Rows of the old default height or colour take the new defaults; a changed spacing moves the
    // other heights by the difference (after the settings dialog or a settings import).
    void ApplyDefaultWaveChanges(int oldHeight, int oldSpacing, const QColor &oldColor);
    WaveSearch *Search();
    void EditSettings();
    int OpenFileDialog();
    void CopyDatabaseFiles(const QString &folder, qint32 *result);
    void DeleteDatabaseFiles(qint32 *result);
    void ResetSettings();
    void HandleShortcut(const int *source, const int *key);
    void HandleKeyRelease(const int *source, const int *key);
    void HandleMousePress(int button, QPoint position, int source);
    void HandleMouseMove(QPoint position, int source);
    void HandleMouse(int button, QPoint position, int source);
    void HandleMouseWheel(const QPoint *angleDelta, int source);
    QPoint WheelRemainder() const { return QPoint(m_wheelX, m_wheelY); }
    void StartDrag(const bool *move, const bool *copy);
    void StartExternalDrag();
    void StopExternalDrag();
    bool ToggleExpand(const QPoint &position);
    CfgObject *ObjectAt(const QPoint &position);
    int ObjectIdAt(const QPoint &position);
    void MoveCurrentMarkerTo(int x);
    void DragCurrentMarkerTo(int x);
    void BeginZoomRectangle(const QPoint &point);
    void MoveZoomRectangle(const QPoint &point);
    bool EndZoomRectangle(const QPoint &point);
    void BeginViewDrag(const QPoint &point);
    void EndViewDrag();
    void ShowContextMenu(const QPoint &position);
    void ShowNameToolTip(const QPoint &position);
    void ShowValueToolTip(const QPoint &position);
    void ShowWaveToolTip(const QPoint &position);
    DragAndDrop *GetDragAndDrop() const { return m_dragAndDrop; }
    // ---- end of edits, dialogs, searches, files, keys and mouse ----

    // The database: open by suffix, load, read or build the configuration, reload, close.
    int OpenFile(const QString &path);
    int OpenSdfFile(const QString &path);
    int OpenDatabase(SdfFile *file, bool refresh);
    int LoadDatabase(SdfFile *file, bool refresh);
    int Reload(const bool *lockUi);
    int CloseDatabase(bool lockUi);
    int ReadCfg(SdfFile *file);
    int BuildDefaultCfg();
    void ApplyStoredRange();
    int ImportVcdFile(const QString &path);
    int ImportHdfFile(const QString &path);

    // The visible window and zoom.
    void SetVisibleRange(const quint64 *first, const quint64 *last, bool refresh, bool recompute);
    void ReapplyVisibleRange();
    void SetRange(const quint64 *first, const quint64 *last, const bool *recompute);
    void CenterOnSample(qint64 sample);
    void CenterOnCurrentMarker();
    void ShowCurrentMarker();
    void ZoomIn();
    void ZoomOut();
    void ZoomFull();
    void ZoomLast();
    void PushZoomHistory();
    void PopZoomHistory();
    QVector<QPair<quint64, quint64>> ZoomHistory();
    // The sample under the mouse pointer for zooming in; tests put their own in place.
    void SetPointerSampleSource(std::function<quint64()> source) { m_pointerSample = std::move(source); }

    // Markers.
    void AddMarker(bool atPointer);
    void RemoveCurrentMarker();
    void ToggleCurrentMarkerLock();
    void UpdateCurrentMarker(int x);

    // Refresh steps (refresh thread).
    void RunRefreshStep(const RefreshSteps::Entry &step) override;
    void RepaintAll() override;
    void ClearViews();
    void ShowFullRange();
    void UpdateMarkers(bool reset, bool keepEmpty);
    void UpdateLayout();
    void UpdateVisibleObjects();
    void UpdateVScrollbar();
    void ResetVerticalOffset();
    void UpdateWaveObjects();
    void UpdateNameLabels(bool remeasure, bool redrawAll, bool invalidate);
    bool UpdateValuesAtMarker(bool remeasure, bool redrawAll, bool invalidate);
    void UpdateTimeScale(bool flag);
    bool PaintSamples(bool force, bool invalidate);
    void StartBusyCursorTimer(QTimer *timer);

    // Progress of long database work (configuration read, bus edits): polled into UpdateProgress.
    ActionProgressPoller *StartProgressPoller(qint8 *progress);
    void StopProgressPoller(ActionProgressPoller *poller);
    ProgressDialog *GetProgressDialog() const { return m_progressDialog; }

signals:
    void UserActionEvent(UserAction *action);
    void FindSignalMessage(const QString &text, qint32 durationMs);
    void FindValueUpdateSignal();
    void ShowProgressBusDialog(const QString &text, bool show);
    void UpdateProgress(qint8 percent);
    void UiSetLock(UiFeatures feature, bool lock);
    void DataBaseChanged(const QString &fileName);
    void DefaultSettingsChanged(void *panel);
    // Messages of the configuration, the database and the panel for the viewer's log.
    void Log(const QString &text, VelLog::MessageType type, bool msgBox);
    // Requests to the GUI-thread companion.
    void UpdateWaveTimeScale(WaveTimeScale *timeScale, bool *flag, RequestDone *done);
    void setCursorReq(const QCursor &cursor);
    void ShowToolTipReq(QPoint position, const QString &text);

public slots:
    void FindSignalNameFinished(int result);
    void FindSignalValueFinished(int result);
    void AllSignalsFinished(int result);
    void ShowProgressBusDialogSlot(const QString &text, bool show);
    void UpdateProgressSlot(qint8 percent);
    void SetWaitCursor();
    void SetDefaultCursor();
    void Refresh(WavePanel::RefreshFlags code);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // ---- edits, dialogs, searches, files, keys and mouse ----
    std::unique_lock<std::recursive_mutex> LockTree();
    int ApplyBusAction(SdfAction *action, bool *newSignal);
    int RunBitsAction(SdfActionBits *action, WaveCfg *wave, bool split, bool *newSignal);
    void FinishBusOperation(bool reload, RefreshFlags code);
    // Applies edit to every selected row under the tree lock, redraws those it changed (edit returns
    // true), then refreshes with code and stores the configuration.
    void EditSelected(RefreshFlags code, const std::function<bool(CfgObject *)> &edit);
    void FindEdge(bool forward, int kind);
    int ImportFile(const QString &path);
    void DeleteFindDialogs();
    bool Matches(const char *id, int key, int modifiers) const;
    bool HandleAreaShortcut(const std::function<bool(const char *)> &is);
    void HandleCommonShortcut(const std::function<bool(const char *)> &is);
    QPoint ToolTipPoint(const QPoint &position, QWidget *column);
    // The drag-and-drop overlay on the name column and the tooltip request (called by CreateViews).
    void SetUpEdits();
    WaveSearch *m_search = nullptr;
    QPointer<FindSignal> m_findSignal;
    QPointer<FindValue> m_findValue;
    QPointer<AllSignalsDialog> m_allSignals;
    DragAndDrop *m_dragAndDrop = nullptr;
    int m_pressButton = 0;
    QPoint m_pressPoint;
    bool m_dragArmed = false;
    bool m_zoomRectangle = false;
    QPoint m_zoomStart;
    bool m_viewDrag = false;
    QPoint m_viewDragPoint;
    int m_wheelX = 0;
    int m_wheelY = 0;
    // ---- end ----
    void SetWavesCfg();
    void LockUi(UiFeatures feature);
    void UnlockUi(UiFeatures feature);
    // The window last applied (first, last); the wave view shows it.
    void VisibleWindow(quint64 &first, quint64 &last);
    void ApplyWindow(quint64 first, quint64 last, bool recompute);
    // Orders the ends, keeps them below n (when n is known) and widens a window narrower than
    // three samples as far as the capture allows.
    static void NormalizeWindow(quint64 &first, quint64 &last, quint64 n);
    quint64 PointerSample();
    void CriticalBox(const QString &title, const QString &text);

    UiLocker *m_uiLocker = nullptr;
    WavePanelUah *m_uah = nullptr;
    SdfIntf *m_sdfIntf = nullptr;
    WavesCfg *m_cfg = nullptr;
    int m_idCounter = 0;
    WaveCaptures *m_captures = nullptr;
    WaveTimeScale *m_timeScale = nullptr;
    WaveMarkers *m_markers = nullptr;
    Splitter *m_splitter = nullptr;
    WaveNameView *m_nameView = nullptr;
    WaveValueView *m_valueView = nullptr;
    WaveView *m_waveView = nullptr;
    WaveSelection *m_selection = nullptr;
    WavePanelRefresh *m_refresh = nullptr;
    KeyMapStore *m_keyMapStore = nullptr;
    ShortcutSet *m_shortcutSet = nullptr;
    ObjectReorder *m_reorder = nullptr;
    QPointer<ProgressDialog> m_progressDialog;
    QThread *m_guiThread = nullptr;
    WavePanelGuiWorker *m_guiWorker = nullptr;
    Timing m_timing;

    std::mutex m_windowMutex;
    quint64 m_first = 0;
    quint64 m_last = 0;
    QVector<QPair<quint64, quint64>> m_zoomHistory;
    std::atomic<int> m_verticalOffset{0};
    int m_viewWidth = -1;
    std::function<quint64()> m_pointerSample;
};

Q_DECLARE_METATYPE(WavePanel::RefreshFlags)
