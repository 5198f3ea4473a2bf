/*
 * Drives a wave panel the way a user would and times each action from its handler to the finished
 * repaint. The panel is opened on a capture first, and the run goes on only once the panel has
 * lifted its lock and painted. Then come series of zooms, range steps, vertical scrolls and marker
 * moves, each frame waiting for the refresh to end before the next is sent. The series share one
 * panel, so each starts from the state the previous one left. An environment variable can narrow
 * the run to some of them.
 */
#include "PanelBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "common/ProcessMemory.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/panel/WavePanel.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/panel/WavePanelUah.h"
#include "viewer/shell/actions/UserActionMarker.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/input/UserActionScrollVertical.h"
#include "viewer/views/input/UserActionZoom.h"
#include "viewer/views/sample/WaveView.h"

namespace {
constexpr int kAreaWidth = 2000;
constexpr int kPanelHeight = 1000; // about 50 rows of the default height

long long RssKb()
{
    return static_cast<long long>(ProcessMemory::StatusKb("VmRSS:"));
}

// Until the refresh engine is idle and the repaint it asked for has been delivered.
// The GUI thread sleeps in its event loop meanwhile (a 1-ms timer wakes it to look), so its own
// spinning neither costs CPU nor takes a core from the painting threads.
void WaitRepainted(WavePanel &panel)
{
    // Without the timer the blocking wait below could sleep on if the refresh turned idle without
    // posting an event to this thread.
    QTimer tick;
    tick.start(1);
    while (panel.GetRefresh()->IsBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
}

struct Series {
    std::vector<double> ms;
    double cpuSeconds = 0; // the whole process, all threads
    qint64 events = 0;
    void Report(const char *what)
    {
        // A series left out by VIEWER_PAINT_SERIES has no frames, and the median and maximum below
        // need at least one.
        if (ms.empty())
            return;
        // 0.5 CPU seconds over 20 frames give 25 ms a frame. With several painting threads this
        // can exceed the elapsed time.
        const double cpuPerFrame = cpuSeconds * 1000 / double(ms.size());
        // Sorting loses the frame order. With an even count the median is the upper of the two
        // middle values: index 10 of 20.
        std::sort(ms.begin(), ms.end());
        std::printf("    %-20s median %8.2f ms  max %8.2f ms  CPU %7.2f ms/frame  events/frame %lld (last)\n", what,
                    ms[ms.size() / 2], ms.back(), cpuPerFrame, static_cast<long long>(events));
    }
};

// One action through the panel's handler, to the end of its refresh pass and repaint.
double Frame(WavePanel &panel, UserAction &action, Series *series)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessMemory::CpuSeconds();
    panel.GetUah()->Handle(&action);
    WaitRepainted(panel);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // A null series still runs the whole frame but records nothing, as the memory loop does.
    if (series != nullptr) {
        series->ms.push_back(ms);
        series->cpuSeconds += ProcessMemory::CpuSeconds() - cpu;
        // The variable only has to exist, even with an empty value. The trace comes after both
        // recorded figures are taken, so printing does not count in them.
        if (qEnvironmentVariableIsSet("VIEWER_PAINT_FRAMES")) {
            quint64 first = 0, last = 0;
            panel.GetVisibleSamples(first, last);
            std::printf("      frame %llu..%llu: %.2f ms, CPU %.2f ms, events %lld\n", static_cast<unsigned long long>(first),
                        static_cast<unsigned long long>(last), ms, (ProcessMemory::CpuSeconds() - cpu) * 1000,
                        static_cast<long long>(panel.GetWaveView()->LastPassEvents()));
        }
        // Overwritten by each frame, so the report shows the events of the last one, not a sum.
        series->events = panel.GetWaveView()->LastPassEvents();
    }
    return ms;
}

double Zoom(WavePanel &panel, int type, Series *series)
{
    UserActionZoom zoom(UserActionSource::WaveArea, type);
    return Frame(panel, zoom, series);
}

// VIEWER_PAINT_SERIES=full,in,out,hscroll,vscroll,memory,marker runs only those series (all when unset).
bool Wanted(const char *series)
{
    // Names must match a whole list entry, without spaces: "in,out" selects those two series and
    // no others. An empty value counts as unset.
    const QByteArray wanted = qgetenv("VIEWER_PAINT_SERIES");
    return wanted.isEmpty() || wanted.split(',').contains(QByteArray(series));
}

double SetRange(WavePanel &panel, quint64 first, quint64 last, Series *series)
{
    UserActionZoom range(UserActionSource::WaveArea, UserActionType::SetRange);
    range.SetSamples(first, last);
    range.SetUpdateScrollbar(true);
    return Frame(panel, range, series);
}
} // namespace

int RunPanelBench(const QString &path, quint64 samples, int workers)
{
    WavePanel panel;
    panel.resize(kAreaWidth + WaveView::ScrollBarSize, kPanelHeight);
    panel.CreateViews();
    panel.show();
    QCoreApplication::processEvents();
    panel.GetWaveView()->SetPaintWorkers(workers);
    // The direct connection runs the lambda in whichever thread emits the signal, hence the atomic
    // flag. It is connected before OpenFile() so that an unlock sent during the open is not
    // missed.
    std::atomic<bool> opened{false};
    QObject::connect(&panel, &WavePanel::UiSetLock, &panel, [&opened](UiFeatures feature, bool lock) {
        if (feature == 0 && !lock)
            opened = true;
    }, Qt::DirectConnection);

    // A fresh open: no window stored by an earlier run.
    QFile::remove(SdfIntf::MakeCfgFileName(path));
    QElapsedTimer open;
    open.start();
    const double openCpu = ProcessMemory::CpuSeconds();
    if (panel.OpenFile(path) != 0) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    // Taken when OpenFile() returns. The first paint comes later and is timed by the same running
    // timer.
    const double loaded = double(open.nsecsElapsed()) / 1e6;
    {
        // The timer wakes the loop to look at the flag even when it was set without an event for
        // this thread.
        QTimer tick;
        tick.start(1);
        while (!opened)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    WaitRepainted(panel);
    std::printf("  panel, %llu samples, %d painting threads: open to first paint %.1f ms (loaded after %.1f ms, CPU "
                "%.1f ms, events %lld), RSS %lld KiB\n",
                static_cast<unsigned long long>(samples), workers, double(open.nsecsElapsed()) / 1e6, loaded,
                (ProcessMemory::CpuSeconds() - openCpu) * 1000,
                static_cast<long long>(panel.GetWaveView()->LastPassEvents()), RssKb());
    std::printf("      (%s)\n", qPrintable(ProcessMemory::RssBreakdown()));
    if (qEnvironmentVariableIsSet("VIEWER_PAINT_OPEN_ONLY")) {
        panel.Stop();
        return 0;
    }

    // Places the pointer in the middle of the visible window, so the result does not depend on a
    // real mouse. A window of 1000 to 3000 gives 2000.
    panel.SetPointerSampleSource([&panel] {
        quint64 first, last;
        panel.GetVisibleSamples(first, last);
        return first + (last - first) / 2;
    });
    // Leaving a series out also changes the window the next zoom series starts from. The
    // horizontal steps set absolute ranges and do not depend on the zooms before them.
    Series full, in, out, hscroll, vscroll;
    for (int i = 0; Wanted("full") && i < 5; ++i)
        Zoom(panel, UserActionType::ZoomFull, &full);
    for (int i = 0; Wanted("in") && i < 20; ++i)
        Zoom(panel, UserActionType::ZoomIn, &in);
    for (int i = 0; Wanted("out") && i < 20; ++i)
        Zoom(panel, UserActionType::ZoomOut, &out);
    quint64 first = samples / 3, last = first + samples / 100;
    for (int i = 0; Wanted("hscroll") && i < 20; ++i) {
        // For 10,000,000 samples the window starts at 3,333,333 to 3,433,333 and moves by 10,000 a
        // step. The minimum of 1 keeps a window of under ten samples moving, and the end is held
        // at the last sample.
        const quint64 step = std::max<quint64>(1, (last - first) / 10);
        first += step;
        last = std::min(samples - 1, last + step);
        SetRange(panel, first, last, &hscroll);
    }
    for (int i = 0; Wanted("vscroll") && i < 20; ++i) {
        UserActionScrollVertical scroll(UserActionSource::WaveArea, UserActionType::ScrollVertical);
        // The offsets run through 0, 18, 36, 54 and 72, then start over.
        scroll.SetOffset((i % 5) * 18);
        Frame(panel, scroll, &vscroll);
    }
    full.Report("zoom full");
    in.Report("zoom in");
    out.Report("zoom out");
    hscroll.Report("horizontal step");
    vscroll.Report("vertical step");

    // Zooming in and out in turn keeps the window near one size, so that growth in memory is not
    // explained by an ever different view.
    for (int i = 0; Wanted("memory") && i < 100; ++i)
        Zoom(panel, i % 2 == 0 ? UserActionType::ZoomIn : UserActionType::ZoomOut, nullptr);
    std::printf("    RSS after 100 zooms %lld KiB (%s)\n", RssKb(), qPrintable(ProcessMemory::RssBreakdown()));
    Series marker;
    for (int i = 0; Wanted("marker") && i < 1000; ++i) {
        UserActionMarker move(UserActionSource::WaveArea, UserActionType::MarkerMenu);
        move.SetUpdateRequest(true);
        // Stays within 0 to 1999, the width of the sample area: step 54 gives 1998, step 55 wraps
        // to 35. As 37 and 2000 share no factor, the 1000 moves land on 1000 different columns.
        move.SetValue((i * 37) % kAreaWidth);
        Frame(panel, move, &marker);
    }
    marker.Report("marker move");
    std::printf("    RSS after 1000 marker moves %lld KiB (%s)\n", RssKb(),
                qPrintable(ProcessMemory::RssBreakdown()));
    // Both successful ways out stop the panel before it goes out of scope.
    panel.Stop();
    return 0;
}
