/*
 * Compares a text search over a long counter capture with a bare walk over the same values, then
 * measures how far a running search slows down painting. The walk comes first, because its value
 * count is the base of all the rates printed later. The search then runs alone, and once more on a
 * pool thread while this thread paints scroll frames from the same database. Frame times taken
 * before that second search serve as the idle reference.
 */
#include "SearchBench.h"
#include "ViewBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalValue.h"
#include "support/CounterSdf.h"
#include "support/ViewerTestCfg.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/panel/search/ValueSearch.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/sample/WaveView.h"

namespace {

constexpr int kWidth = 2000;

double Median(std::vector<double> v)
{
    // A search that ends before the first frame leaves the list empty, which is reported as 0. The
    // vector is a copy, so sorting leaves the caller's order alone.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The sample view over 20 bus rows of the counter; a frame is its paint pass over a window, run as
// the refresh engine runs it (here on the GUI thread).
class CounterView
{
public:
    explicit CounterView(SdfIntf *db) : m_rows(db)
    {
        for (int i = 0; i < 20; ++i)
            m_rows.AddWave(1, 32, QStringLiteral("count%1").arg(i), 20);
        m_rows.Update();
        m_view.reset(new WaveView(nullptr, &m_rows.cfg, nullptr, nullptr, nullptr));
        // The view hands out its actions as pointers. There is no panel here to take them, so the
        // lambda deletes each one.
        QObject::connect(m_view.get(), &WaveView::UserActionEvent, [](UserAction *action) { delete action; });
        m_view->resize(kWidth + WaveView::ScrollBarSize, 20 * 20 + WaveView::ScrollBarSize);
        m_view->show();
        // Delivers the events of showing and resizing now, so that they do not fall into the first
        // timed frame.
        QCoreApplication::processEvents();
    }

    double Frame(quint64 first, quint64 last)
    {
        QElapsedTimer timer;
        timer.start();
        // Only the pass is timed. The copy to the screen is not part of this figure.
        RunViewPass(m_view.get(), first, last);
        return double(timer.nsecsElapsed()) / 1e6;
    }

private:
    // Declared before the view, which holds a pointer to its cfg, so that it is destroyed after
    // the view.
    ViewerTestCfg m_rows;
    std::unique_ptr<WaveView> m_view;
};

} // namespace

int RunSearchBench(const QString &folder, quint64 samples)
{
    const QString path = QDir(folder).filePath(QStringLiteral("viewer_search_%1.sdf").arg(samples));
    if (!QFileInfo::exists(path)) {
        QElapsedTimer t;
        t.start();
        if (!CounterSdf::Write(path, samples)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("generated %s in %.1f s\n", qPrintable(path), double(t.elapsed()) / 1000);
    }
    SdfIntf db;
    if (db.Open(new SdfFileLocal(path)) != 0)
        return 1;

    // The reader's own rate: every value of the 32-bit counter, forwards.
    QElapsedTimer walk;
    walk.start();
    db.Lock(false);
    db.SelectSignal(1);
    db.SetFoldingLevel(0);
    // Positions the reader at sample 0 for the loop below. This first value is not counted.
    db.GetValue(0);
    quint64 values = 0;
    while (db.GetNextValue() != nullptr)
        ++values;
    // Released before the search and the view use the same database.
    db.Unlock();
    const double walkS = double(walk.nsecsElapsed()) / 1e9;
    std::printf("%llu samples: GetNextValue walk %.2f s, %.1f M values/s\n", static_cast<unsigned long long>(samples),
                walkS, double(values) / walkS / 1e6);

    ValueSearch::Request request;
    request.sdf = &db;
    request.signalId = 1;
    request.radix = 2;
    request.text = QStringLiteral("G"); // never in a hexadecimal text: the whole capture is read
    request.wholeWord = false;
    // Stays false, so the searches are never cancelled.
    std::atomic<bool> cancel{false};
    quint64 hit = 0;
    QElapsedTimer alone;
    alone.start();
    const ValueSearch::Outcome outcome = ValueSearch::Run(request, cancel, &hit);
    const double aloneS = double(alone.nsecsElapsed()) / 1e9;
    // The rate uses the walk's count and holds only if the search read to the end, so any outcome
    // but NotFound is flagged. A walk of 2 s and a search of 4 s print 50 %.
    std::printf("  value search alone: %s in %.2f s, %.1f M values/s (%.0f %% of the walk)\n",
                outcome == ValueSearch::NotFound ? "not found" : "UNEXPECTED", aloneS,
                double(values) / aloneS / 1e6, walkS / aloneS * 100);

    // Frames of 20 rows scrolled in tenth-window steps while a search runs on the pool.
    CounterView view(&db);
    std::vector<double> idle, during;
    // A step of 400 is a tenth of the 4000-sample window. During the search the steps start over
    // after 1000 frames, so the window stays within about 400,000 samples of its start.
    quint64 first = samples / 3, last = first + 4000;
    for (int i = 0; i < 20; ++i)
        idle.push_back(view.Frame(first + quint64(i) * 400, last + quint64(i) * 400));
    QElapsedTimer busy;
    busy.start();
    // The lambda uses the request, the flag and the hit by reference, so this function must not
    // return before the search has finished.
    QFuture<int> search = QtConcurrent::run([&] { return int(ValueSearch::Run(request, cancel, &hit)); });
    int frames = 0;
    while (!search.isFinished()) {
        during.push_back(view.Frame(first + quint64(frames % 1000) * 400, last + quint64(frames % 1000) * 400));
        ++frames;
    }
    search.waitForFinished();
    // Read after the last frame, which may have outlasted the search a little.
    const double busyS = double(busy.nsecsElapsed()) / 1e9;
    std::printf("  value search with frames: %.2f s, %.1f M values/s; %d frames\n", busyS,
                double(values) / busyS / 1e6, frames);
    std::printf("  scroll frame (sample view pass, 20 rows, 4000 samples over 2000 px): idle median %.2f ms; during the search median %.2f ms, max %.2f ms\n",
                Median(idle), Median(during), during.empty() ? 0.0 : *std::max_element(during.begin(), during.end()));
    return 0;
}
