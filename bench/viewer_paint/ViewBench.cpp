/*
 * Measures the frames of a sample view without the panel around it, by calling the view's refresh
 * steps directly. For each number of painting threads the capture is opened anew and shown in a
 * fresh view of 50 rows, then taken through repeated full views, zooms, scrolls and windows not
 * drawn before. A frame here is the refresh pass plus a synchronous copy to the screen. The pass
 * itself is shared with the search bench, which times it without that copy.
 */
#include "ViewBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/ProcessMemory.h"
#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/views/sample/WaveView.h"
#include "viewer/views/sample/WaveViewDrawingWidget.h"

void RunViewPass(WaveView *view, quint64 first, quint64 last)
{
    // The window is set first and painting comes last, so that the pass paints the rows and the
    // map brought up to date for this window.
    view->SetVisibleSamples(first, last, true);
    view->UpdateVerticalOffsets();
    view->UpdateVScrollbar();
    view->UpdateVisibleObjects();
    view->UpdateWaveMap();
    view->PaintWaves(false);
}

namespace {

constexpr int kWidth = 2000;
// At 20 pixels a row this shows 30 of the 50 rows, which leaves the vertical steps something to
// scroll to.
constexpr int kHeight = 600;
constexpr int kRows = 50;
constexpr int kRowHeight = 20;

// The rows of the main bench: clocks, sparse bits, a 32-bit bus at 1 %, a 64-bit counter, an
// 8-bit analog triangle.
void AddRows(WavesCfg &cfg)
{
    for (int i = 0; i < kRows; ++i) {
        const int kind = i % 5;
        // The ids must match the order in which the capture's signals were defined: 1 to 64
        // clocks, 65 to 96 sparse bits, then 97, 98 and 99. Row 31 has kind 1 and takes id 65 + 31
        // = 96.
        const quint32 ids[] = {quint32(1 + i % 64), quint32(65 + i % 32), 97, 98, 99};
        const int widths[] = {1, 1, 32, 64, 8};
        auto *wave = new WaveCfg;
        wave->SetObjectType(CfgObject::Wave);
        wave->SetSignalId(ids[kind]);
        wave->SetWidth(widths[kind]);
        wave->SetHeight(kRowHeight);
        wave->SetWaveColor(Qt::green);
        wave->SetAnalog(kind == 4);
        // The getter returns a reference. 255 is the largest value of the 8-bit signal; the other
        // kinds get it too but are not analog.
        wave->GetAnalogCfg()->GetRangeMaximum() = 255;
        wave->SetName(QStringLiteral("row%1").arg(i));
        wave->SetIndentLevel(0);
        cfg.AppendChildren({wave}, true);
    }
    cfg.UpdateDisplayedObjects();
}

struct Series {
    std::vector<double> ms;
    qint64 events = 0;
};

class Bench
{
public:
    Bench(SdfIntf *db, int workers) : m_cfg(db)
    {
        // The counter has to be in place before the rows are added. The view is built last, on a
        // filled configuration.
        m_cfg.SetIdCounter(&m_counter);
        m_cfg.ClearAll(false);
        m_cfg.SetNrOfSamples(db->GetNrOfSamples());
        AddRows(m_cfg);
        m_view.reset(new WaveView(nullptr, &m_cfg, nullptr, nullptr, nullptr));
        // Set before show(), so that the first paint already uses this number of threads.
        m_view->SetPaintWorkers(workers);
        m_view->resize(kWidth + WaveView::ScrollBarSize, kHeight + WaveView::ScrollBarSize);
        m_view->show();
        QCoreApplication::processEvents();
    }

    // One frame as the refresh engine runs it after a zoom or scroll, to the copy on the screen.
    double Frame(quint64 first, quint64 last, Series *series = nullptr)
    {
        QElapsedTimer t;
        t.start();
        RunViewPass(m_view.get(), first, last);
        // repaint() paints before it returns, where update() would only queue the work and leave
        // it out of the time.
        m_view->SampleArea()->repaint();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (series != nullptr) {
            series->ms.push_back(ms);
            series->events = std::max(series->events, m_view->LastPassEvents());
        }
        return ms;
    }
    WaveView *View() { return m_view.get(); }

private:
    // The order matters for destruction: the view goes first, then the configuration it points to,
    // then the counter that the configuration points to.
    int m_counter = 1;
    WavesCfg m_cfg;
    std::unique_ptr<WaveView> m_view;
};

// Needs at least one frame. The series comes by value, so sorting does not disturb the caller's
// copy.
void Report(const char *what, Series series)
{
    std::sort(series.ms.begin(), series.ms.end());
    std::printf("  %-26s median %7.2f ms  max %7.2f ms  events/frame (max) %lld\n", what,
                series.ms[series.ms.size() / 2], series.ms.back(), static_cast<long long>(series.events));
}

} // namespace

int RunViewBench(const QString &path, quint64 n)
{
    const int all = std::max(1, QThread::idealThreadCount());
    // Each round has its own database and view, so nothing these hold carries over to the next
    // thread count.
    for (int workers : {1, 2, all}) {
        QElapsedTimer open;
        open.start();
        SdfIntf db;
        if (db.Open(new SdfFileLocal(path)) != 0)
            return 1;
        // Gives freed heap memory back to the system, so that what the previous round released
        // does not count in this round's RSS.
        malloc_trim(0);
        Bench bench(&db, workers);
        bench.Frame(0, n - 1);
        malloc_trim(0);
        std::printf("%llu samples, %d painting threads: open to first complete paint %.1f ms (%lld events), RSS %lld "
                    "KiB\n",
                    static_cast<unsigned long long>(n), workers, double(open.nsecsElapsed()) / 1e6,
                    static_cast<long long>(bench.View()->LastPassEvents()),
                    static_cast<long long>(ProcessMemory::StatusKb("VmRSS:")));
        Series full, zoomIn, zoomOut, scroll, vertical, fresh;
        for (int i = 0; i < 10; ++i)
            bench.Frame(0, n - 1, &full);
        // Zoom in by halves around the middle, then out again through the same windows.
        std::vector<std::pair<quint64, quint64>> windows;
        quint64 first = 0, last = n - 1;
        for (int i = 0; i < 20; ++i) {
            // For 10,000,000 samples the first step gives 2,500,000 to 7,499,999. The minimum of 2
            // below matters for short captures: 1,000,000 halved 20 times would fall under one
            // sample.
            const quint64 span = (last - first) / 2;
            const quint64 mid = first + (last - first) / 2;
            first = mid - span / 2;
            last = first + std::max<quint64>(span, 2);
            windows.emplace_back(first, last);
            bench.Frame(first, last, &zoomIn);
        }
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            bench.Frame(it->first, it->second, &zoomOut);
        // Horizontal scroll steps of a tenth of a window of n/100 samples (never seen before).
        first = n / 3;
        last = first + n / 100;
        // Not recorded: it only brings the view to the starting window, from which the scroll
        // calls move on.
        bench.Frame(first, last);
        for (int i = 0; i < 20; ++i) {
            bench.View()->ScrollHorizontally(false, 1);
            // The scroll call has already moved the view, so the frame asks it for the new window
            // instead of computing one.
            bench.Frame(bench.View()->FirstVisibleSample(), bench.View()->LastVisibleSample(), &scroll);
        }
        // Vertical steps over the same window: rows enter and leave the vertical window.
        for (int i = 0; i < 20; ++i) {
            // The first argument changes after ten steps, while the range of samples stays the
            // same throughout.
            bench.View()->ScrollVerticalStep(i >= 10, true, false);
            bench.Frame(bench.View()->FirstVisibleSample(), bench.View()->LastVisibleSample(), &vertical);
        }
        // Windows never drawn before, each a tenth of the capture.
        for (int i = 0; i < 10; ++i)
            bench.Frame(quint64(i) * (n / 10) + 7, quint64(i) * (n / 10) + n / 10 - 1, &fresh);
        Report("zoom full (repeated)", full);
        Report("zoom in (halves)", zoomIn);
        Report("zoom out (windows seen)", zoomOut);
        Report("horizontal scroll step", scroll);
        Report("vertical scroll step", vertical);
        Report("new tenth of the capture", fresh);
        malloc_trim(0);
        std::printf("  RSS after the series (freed memory returned) %lld KiB\n", static_cast<long long>(ProcessMemory::StatusKb("VmRSS:")));
    }
    return 0;
}
