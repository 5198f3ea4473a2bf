// viewer_paint [folder] [samples...]: writes (once) a capture per length into the folder (default
// the system temp folder) and measures painting ~50 rows of a 2000-pixel sample area.
// viewer_paint --search [folder] [samples]: the value search over a counter capture (default
// 10^8 samples) and the paint frames while it runs.
// viewer_paint --list [folder] [signals]: the all-signals list over that many signals (10,000).
// viewer_paint --view [folder] [samples...]: the same captures through the sample view.
// viewer_paint --panel [folder] [samples...]: the same captures through an offscreen wave panel
// (each length and worker count in a process of its own).
// Any of the worker runs takes --workers=1,2 (default 1, 2 and all cores).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "ListBench.h"
#include "SearchBench.h"
#include "ViewBench.h"
#include "PanelBench.h"
#include "common/ProcessMemory.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "support/SmallSdf.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/views/widgets/SampleWindow.h"
#include "viewer/views/waves/WaveAnalog.h"
#include "viewer/views/waves/WaveBit.h"
#include "viewer/views/waves/WaveBus.h"
#include "viewer/views/events/WaveEventLoader.h"
#include "viewer/views/drawing/WaveViewPaintSamples.h"

namespace {

constexpr int kRowSize = 24; // 64 clocks, 32 sparse bits, a 32-bit bus at 1 %, a 64-bit counter
constexpr int kWidth = 2000;
constexpr int kRows = 50;

bool Generate(const QString &path, quint64 n)
{
    EncSignalDefinitionList definitions;
    int id = 1;
    for (int i = 0; i < 64; ++i)
        SmallSdf::AddDefinition(definitions, id++, 1, 1, i, QStringLiteral("top/clk%1").arg(i));
    for (int i = 0; i < 32; ++i)
        SmallSdf::AddDefinition(definitions, id++, 1, 1, 64 + i, QStringLiteral("top/sparse%1").arg(i));
    SmallSdf::AddDefinition(definitions, id++, 2, 32, 96, QStringLiteral("top/bus32"));
    SmallSdf::AddDefinition(definitions, id++, 2, 64, 128, QStringLiteral("top/count64"));
    SmallSdf::AddDefinition(definitions, id++, 2, 8, 128, QStringLiteral("top/tri8"));
    SamplesInfo info;
    info.SetNrOfSamples(n);
    info.SetNrOfCaptures(4);
    info.SetTriggerPosition(n / 8);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    encoder.SetRowSize(kRowSize);
    encoder.SetSignalDefinitions(&definitions);
    encoder.SetSamplesInfo(&info);
    if (encoder.Open(false) != 0)
        return false;
    const int batch = 1 << 16;
    std::vector<quint8> rows(size_t(batch) * kRowSize);
    quint32 sparse = 0, bus = 0;
    for (quint64 s = 0; s < n; s += batch) {
        const int count = int(std::min<quint64>(batch, n - s));
        for (int r = 0; r < count; ++r) {
            const quint64 sample = s + quint64(r);
            quint8 *row = &rows[size_t(r) * kRowSize];
            std::fill(row, row + 8, quint8(sample & 1 ? 0xFF : 0x00));
            if (sample % 100 == 0) {
                sparse = sparse * 1103515245u + 12345u;
                bus += 7;
            }
            memcpy(row + 8, &sparse, 4);
            memcpy(row + 12, &bus, 4);
            const quint64 tri = (sample % 512) < 256 ? sample % 256 : 255 - sample % 256;
            const quint64 count64 = (sample & ~quint64(0xFF)) | tri;
            memcpy(row + 16, &count64, 8);
        }
        if (encoder.WriteSamples(rows.data(), count) != 0)
            return false;
    }
    return encoder.Flush() == 0 && encoder.Close(&options) == 0;
}

struct Row {
    std::unique_ptr<WaveCfg> cfg;
    std::unique_ptr<Wave> wave;
};

std::vector<Row> MakeRows()
{
    std::vector<Row> rows;
    for (int i = 0; i < kRows; ++i) {
        Row row;
        row.cfg.reset(new WaveCfg);
        const int kind = i % 5;
        const quint32 ids[] = {quint32(1 + i % 64), quint32(65 + i % 32), 97, 98, 99};
        const int widths[] = {1, 1, 32, 64, 8};
        row.cfg->SetSignalId(ids[kind]);
        row.cfg->SetWidth(widths[kind]);
        row.cfg->SetHeight(20);
        row.cfg->SetWaveColor(Qt::green);
        row.cfg->SetAnalog(kind == 4);
        row.cfg->GetAnalogCfg()->GetRangeMaximum() = 255;
        if (widths[kind] == 1)
            row.wave.reset(new WaveBit(row.cfg.get()));
        else if (kind == 4)
            row.wave.reset(new WaveAnalog(row.cfg.get()));
        else
            row.wave.reset(new WaveBus(row.cfg.get()));
        rows.push_back(std::move(row));
    }
    return rows;
}

// One frame: load every row for the window at its level and paint it on the workers.
double Frame(SdfIntf &db, std::vector<Row> &rows, quint64 first, quint64 last, int workers, qint64 &events)
{
    QElapsedTimer timer;
    timer.start();
    WaveViewPaintSamples painter(workers);
    events = 0;
    for (Row &row : rows) {
        const int level = SampleWindow::FoldingLevel(first, last, kWidth, db.GetMaxFoldingLevel(row.cfg->GetSignalId()));
        row.cfg->SetRedraw(true);
        int n = 0;
        WaveEventLoader::Load(&db, row.wave.get(), first, last, kWidth, level, &n);
        events += n;
        painter.Paint(row.wave.get(), level != 0);
    }
    painter.DeleteThreads();
    return double(timer.nsecsElapsed()) / 1e6;
}

void Report(const char *what, std::vector<double> ms, qint64 events)
{
    std::sort(ms.begin(), ms.end());
    std::printf("  %-22s median %7.2f ms  max %7.2f ms  events/frame %lld\n", what, ms[ms.size() / 2], ms.back(),
                static_cast<long long>(events));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Measured with the viewer's default settings (row heights, colours), not those a user or a
    // test run left stored.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const int all = std::max(1, QThread::idealThreadCount());
    QList<int> workerCounts{1, 2, all};
    for (int i = args.size() - 1; i > 0; --i) {
        if (!args[i].startsWith(QLatin1String("--workers=")))
            continue;
        workerCounts.clear();
        for (const QString &count : args[i].mid(10).split(QLatin1Char(','), Qt::SkipEmptyParts))
            workerCounts << std::max(1, count.toInt());
        args.removeAt(i);
    }
    if (args.size() > 1 && args[1] == QLatin1String("--list"))
        return RunListBench(args.size() > 2 ? args[2] : QDir::tempPath(), args.size() > 3 ? args[3].toInt() : 10000);
    if (args.size() > 1 && args[1] == QLatin1String("--search"))
        return RunSearchBench(args.size() > 2 ? args[2] : QDir::tempPath(),
                              args.size() > 3 ? args[3].toULongLong() : 100000000ULL);
    // --view: the same captures through the sample view's refresh steps.
    const bool view = args.size() > 1 && args[1] == QLatin1String("--view");
    // --panel: through an offscreen wave panel, each step an action queued to its repaint.
    const bool panel = args.size() > 1 && args[1] == QLatin1String("--panel");
    const int base = view || panel ? 2 : 1;
    const QString folder = args.size() > base ? args[base] : QDir::tempPath();
    QList<quint64> lengths;
    for (int i = base + 1; i < args.size(); ++i)
        lengths << args[i].toULongLong();
    if (lengths.isEmpty())
        lengths << 10000000ULL << 1000000ULL;
    for (quint64 n : lengths) {
        const QString path = QDir(folder).filePath(QStringLiteral("viewer_paint_%1.sdf").arg(n));
        if (!QFileInfo::exists(path)) {
            QElapsedTimer t;
            t.start();
            if (!Generate(path, n)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("generated %s in %.1f s\n", qPrintable(path), double(t.elapsed()) / 1000);
        }
        if (view) {
            if (RunViewBench(path, n) != 0)
                return 1;
            continue;
        }
        if (panel) {
            // Several runs: each in a process of its own, so that what one run's panel freed (kept
            // by the allocator for reuse) does not count in the next one's figures.
            const bool alone = lengths.size() == 1 && workerCounts.size() == 1;
            for (int workers : qAsConst(workerCounts)) {
                if (alone) {
                    if (RunPanelBench(path, n, workers) != 0)
                        return 1;
                    continue;
                }
                std::fflush(stdout);
                QProcess run;
                run.setProcessChannelMode(QProcess::ForwardedChannels);
                run.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--panel"), folder, QString::number(n),
                           QStringLiteral("--workers=%1").arg(workers)});
                if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
                    return 1;
            }
            continue;
        }
        for (int workers : qAsConst(workerCounts)) {
            QElapsedTimer open;
            open.start();
            SdfIntf db;
            if (db.Open(new SdfFileLocal(path)) != 0)
                return 1;
            std::vector<Row> rows = MakeRows();
            qint64 events = 0;
            Frame(db, rows, 0, n - 1, workers, events);
            std::printf("%llu samples, %d workers: open to first paint %.1f ms, RSS %lld KiB\n",
                        static_cast<unsigned long long>(n), workers, double(open.nsecsElapsed()) / 1e6,
                        static_cast<long long>(ProcessMemory::StatusKb("VmRSS:")));
            std::vector<double> full, zoom, scroll;
            qint64 e1 = 0, e2 = 0, e3 = 0;
            for (int i = 0; i < 10; ++i)
                full.push_back(Frame(db, rows, 0, n - 1, workers, e1));
            quint64 first = 0, last = n - 1;
            for (int i = 0; i < 20; ++i) { // zoom in by halves around the middle
                const quint64 span = (last - first) / 2;
                const quint64 mid = first + (last - first) / 2;
                first = mid - span / 2;
                last = first + std::max<quint64>(span, 2);
                zoom.push_back(Frame(db, rows, first, last, workers, e2));
            }
            first = n / 3;
            last = first + n / 100;
            for (int i = 0; i < 20; ++i) { // horizontal steps of a tenth of the window
                const quint64 step = (last - first) / 10;
                first += step;
                last += step;
                scroll.push_back(Frame(db, rows, first, std::min(last, n - 1), workers, e3));
            }
            Report("zoom full", full, e1);
            Report("zoom in (halves)", zoom, e2);
            Report("scroll 10 % steps", scroll, e3);
            std::printf("  RSS after the series %lld KiB\n", static_cast<long long>(ProcessMemory::StatusKb("VmRSS:")));
        }
    }
    return 0;
}
