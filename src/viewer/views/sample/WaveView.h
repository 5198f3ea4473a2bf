#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "viewer/views/widgets/SampleWindow.h"
#include "viewer/views/drawing/WaveViewBase.h"

class CfgObject;
class QGridLayout;
class QLayout;
class QScrollBar;
class Scrollbar64;
class SdfIntf;
class SignalValue;
class WaveCfg;
class UserAction;
class WaveObject;
class WaveViewDrawingWidget;
class WaveViewGuiWorker;
class WaveRowReaders;
class WaveViewPaintSamples;

// The sample view: the third column of the wave panel, where the waves of the rows in the vertical
// window are drawn over the visible sample window. It owns the window (first and last visible
// sample) with its 64-bit horizontal scroll bar, the vertical offset with its scroll bar, the wave
// objects of the visible rows (reused across passes by object id) and the paint pass, which loads
// the rows' events at the folding level of the window and hands them to the painting threads.
// It never changes the panel's model: scrolls, pans and resizes become user actions.
//
// Threads: the scroll-bar slots, resize and paint events run on the GUI thread; the refresh steps
// (UpdateVisibleObjects, UpdateWaveMap, PaintWaves, the scroll-bar models) on the panel's refresh
// thread, which must hold neither the database lock nor the drawing mutex when it calls them (the
// paint pass takes both on a thread of its own, and the scroll-bar updates wait for the GUI thread).
class WaveView : public WaveViewBase
{
    Q_OBJECT
public:
    struct Vertical {
        int minimum = 0;
        int maximum = 0;
        int pageStep = 0;
        int singleStep = 0;
    };
    static constexpr int ScrollBarSize = 18;

    WaveView(QWidget *panel, WavesCfg *cfg, QWidget *timeScaleRuler, QLayout *markerPointerRows,
             QWidget *capturesRuler);
    ~WaveView() override;

    int Kind() const override { return KindSampleView; }

    quint64 FirstVisibleSample() const { return m_first.load(); }
    quint64 LastVisibleSample() const { return m_last.load(); }
    void SetVisibleSamples(quint64 first, quint64 last, const bool &updateScrollbar);
    void ScrollHorizontally(bool towardsStart, int steps);
    void ScrollVerticalStep(bool up, bool single, bool page);
    void ScrollToTop();
    void ScrollToBottom();
    void ScrollToSelection();
    void DragView(QPoint delta);
    void ClearRequest();
    void UpdateVerticalOffsets();
    void UpdateVisibleObjects();
    int UpdateWaveMap();
    int PaintWaves(bool force);
    void InvalidateWaveObjects(bool all);

    QRect DrawingRect() const;
    QRect CapturesRect() const;
    void SetZoomArea(const QRect &area);
    // The sample under pixel x of the sample area; all bits set outside the captures rectangle.
    quint64 PixelToSample(int x) const;

    SampleWindow::Horizontal HorizontalModel() const;
    Vertical VerticalModel() const;
    Scrollbar64 *HorizontalScrollBar() const { return m_hscroll; }
    QScrollBar *VerticalScrollBar() const { return m_vscroll; }
    WaveViewDrawingWidget *SampleArea() const { return m_area; }
    // The wave objects of the rows in the vertical window, in display order (read under the drawing
    // mutex).
    QList<WaveObject *> WaveObjects() const { return m_waves; }
    // Events read from the database by the last paint pass (all rows).
    qint64 LastPassEvents() const { return m_lastPassEvents.load(); }
    // Painting threads of a pass; 0: one per ideal thread count. They stay from pass to pass
    // until the view goes or this count changes.
    void SetPaintWorkers(int workers) { m_paintWorkers = workers; }
    // Closes the painting threads' own readers of the database file (it closes or changes).
    void DropReaders();
    // Reads every row's value at `sample` (raw values) side by side through the painting threads'
    // readers: read(index, value) runs on a reading thread for each index of rows, with null when
    // the row's signal has no value there; the value is valid only during that call. The caller
    // holds the database lock. False when the
    // database has no such readers, or one could not be opened (the caller then reads through the
    // database itself; read may have been called for some rows).
    bool ReadValuesAt(quint64 sample, const QVector<WaveCfg *> &rows,
                      const std::function<void(int index, SignalValue *value)> &read);
    double PixelsPerSample() const { return m_pixelsPerSample.load(); }

    // The index in rows (ordered by vertical offset) of the row at offset, or else of the last row
    // that starts above it; -1 for no rows.
    static int FindFirstVisible(const QVector<CfgObject *> &rows, int offset);

signals:
    void UserActionEvent(UserAction *action);
    void Clear(std::atomic<bool> *done);
    void UpdateHScrollbar(std::atomic<bool> *done);
    void UpdateVScrollbar(std::atomic<bool> *done);

public slots:
    void HScrollBarValueChangedSlot(int value);
    void VScrollBarValueChangedSlot(int value);
    void Zoom(QPoint pointer, uint state);
    void GetVisibleSamples(quint64 &first, quint64 &last);
    void GetZoomRange(quint32 &start, quint32 &end);
    void SetVerticalOffset(int offset);
    void UpdateVScrollbar();
    void DeletePaintThreads();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class WaveViewGuiWorker;
    using Request = void (WaveView::*)(std::atomic<bool> *);

    // Emits a request to the GUI worker and waits until it is done (a direct call on the GUI thread).
    void RequestGui(Request request);
    void UpdateHorizontalModel();
    void EmitZoom(quint64 first, quint64 last, bool updateScrollbar);
    void EmitScrollVertical(int offset);
    quint64 SampleCount() const;
    void PaintPass(bool force, int width);
    // The painting threads (made for the current worker count).
    WaveViewPaintSamples *Painter();
    // Whether the pass will draw a row (rather than serve every row from its stored renderings).
    bool NeedsDrawing(bool force, int width) const;
    WaveObject *CurrentObject(int id) const;
    // GUI thread, for the worker.
    void ClearWaveObjects();
    void ApplyHScrollbar();
    void ApplyVScrollbar();

    Scrollbar64 *m_hscroll;
    QScrollBar *m_vscroll;
    int m_vscrollWidth = ScrollBarSize;
    QGridLayout *m_grid;
    QWidget *m_capturesRuler;
    QLayout *m_markerRows;
    WaveViewDrawingWidget *m_area;

    mutable std::mutex m_modelMutex;
    SampleWindow::Horizontal m_hmodel;
    Vertical m_vmodel;
    std::atomic<int> m_contentHeight{0};

    std::atomic<quint64> m_first{0};
    std::atomic<quint64> m_last{0};
    std::atomic<quint64> m_paintOrigin{0};
    std::atomic<double> m_pixelsPerSample{0};
    QList<WaveObject *> m_waves;
    QList<WaveObject *> m_waveMapCached;
    SdfIntf *m_sdf;
    int m_dragAccumulator = 0;
    WaveViewGuiWorker *m_guiWorker;
    std::mutex m_paintMutex;
    std::unique_ptr<WaveViewPaintSamples> m_paint;
    std::atomic<int> m_paintWorkers{0};
    std::unique_ptr<WaveRowReaders> m_readers;
    std::atomic<qint64> m_lastPassEvents{0};
};
