#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>

#include "viewer/panel/PanelMetaTypes.h"
#include "viewer/views/timescale/SampleAxis.h"

class QAction;
class QBoxLayout;
class UserAction;
class WaveMarker;
class WaveMarkerContextMenu;
class OverlayResizeGuiWorker;
class WaveMarkersGuiWorker;

// The markers over the sample view (at most 16; one is current) and the transparent overlay that
// draws their lines. The panel calls it from worker threads; widgets are made, laid out and
// deleted on the GUI thread by the companion. The marker list is guarded by one mutex: it is
// appended to on a worker thread, shortened on the GUI thread and read on both.
class WaveMarkers : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxMarkers = 16;
    static constexpr int RowHeight = 20;
    static constexpr int SnapDistance = 10;

    explicit WaveMarkers(QWidget *parent = nullptr);
    ~WaveMarkers() override;

    QBoxLayout *NameRowLayout() const { return m_nameRows; }
    QBoxLayout *ValueRowLayout() const { return m_valueRows; }
    QBoxLayout *PointerRowLayout() const { return m_pointerRows; }

    WaveMarker *NewMarker(bool atCursor);
    void DeleteCurrentMarker();
    void DeleteAllMarkers();
    WaveMarker *CurrentMarker();
    // The current marker's sample; false (and 0) without markers.
    bool CurrentSample(quint64 *sample);
    quint64 CurrentSample();
    bool HasMarkers();
    int Count();
    QList<WaveMarker *> Markers();
    void SetCurrentMarker(WaveMarker *marker);
    void ToggleCurrentLock();
    bool CurrentLocked();
    void MoveCurrentMarkerToSample(quint64 sample);
    void MoveCurrentMarkerToPos(int x);
    void MoveNearestMarkerTo(int x);
    // previous, next: transitions around the current marker; all ones for none.
    void SnapCurrentMarker(quint64 previous, quint64 next);
    WaveMarker *PreviousMarker();
    WaveMarker *NextMarker();
    WaveMarker *NearestMarker(quint64 sample);
    quint64 SampleAtX(int x);
    quint64 XToSample(int x);
    void SetAreaRect(const QRect &rect);
    QRect AreaRect() const { return m_area; }
    void SetVisible(bool visible);
    bool IsHidden() const { return m_hidden; }
    void HideAll();
    quint64 FirstVisibleSample() const { return m_first; }
    quint64 LastVisibleSample() const { return m_last; }
    // The mouse cursor's x in the overlay; tests put their own in place.
    void SetCursorXSource(std::function<int()> source) { m_cursorX = std::move(source); }

public slots:
    void MakeCurrent(QPoint pos);
    void ActionSetRange(qulonglong first, qulonglong last);
    void ShowContextMenu();
    void ContextMenuAction(QAction *action);
    void SetCurrent(WaveMarker *marker);
    void IsCurrent(WaveMarker *marker, bool &current);
    void RequestUpdate(int x);

signals:
    void UserActionEvent(UserAction *action);
    void MakeNewWaveMarker(WaveMarker **marker, RequestDone *done);
    void AddMarker(WaveMarker *marker, RequestDone *done);
    void RemoveCurrentMarker(RequestDone *done);
    void RemoveAllMarkers(RequestDone *done);
    void Resize(QRect rect, RequestDone *done);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class WaveMarkersGuiWorker;
    int CursorX() const;
    // The overlay's width over the visible window.
    SampleAxis Axis() const;
    WaveMarker *NearestLocked(quint64 sample);
    void PaintLines(QPainter &painter);
    void UpdatePointerLists();
    // GUI thread: takes the current marker's rows out of the layouts and deletes it.
    void RemoveCurrent(bool keepLast);

    QList<WaveMarker *> m_markers;
    WaveMarker *m_current = nullptr;
    std::recursive_mutex m_listMutex;
    QBoxLayout *m_nameRows;
    QBoxLayout *m_valueRows;
    QBoxLayout *m_pointerRows;
    WaveMarkerContextMenu *m_menu;
    quint64 m_first = 0;
    quint64 m_last = 0;
    bool m_hidden = true;
    QRect m_area{0, 0, -1, -1};
    WaveMarkersGuiWorker *m_guiWorker;
    OverlayResizeGuiWorker *m_resizer;
    std::function<int()> m_cursorX;
};
