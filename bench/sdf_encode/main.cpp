// sdf_encode: throughput of the row encoder pipeline.
//
//   sdf_encode [--quick] [--case N] [--density D] [--threads T] [--rows R] [--out DIR]
//
// Cases: 1 = 64 signals x 16 bits x 10^7 rows, 2 = 4096 x 1-bit signals x 10^6 rows (10^5 at
// 100 %), 3 = 8 signals x 512 bits x 10^6 rows, 4 = 1024 x 4-bit signals x 10^6 rows (10^5 at
// 100 %); each at change densities 0 %, 1 % and 100 % and with 1, 2, 4 and 8 encoder threads (the
// global thread pool is limited to the same count).
// --quick runs a tenth of the rows, the 1 % density and 1 and 8 threads, which is enough to see
// a regression. The options --case, --density (percent) and --threads select a subset and may be
// repeated; --rows overrides the row count.
//
// Every run is a child process of its own, so that the memory one run leaves to the allocator
// does not count for the next. Rows come from a pre-generated block of random rows (32 MB for
// every row count, reused cyclically), so row generation is not measured. Time runs from Open to the return of
// Close. "changes/s" counts the values the encoder stores at level 0 (every signal's first value
// and each change). Peak memory is the process's peak resident set, the pre-generated rows
// included ("base MB", measured before Open); "held MB" is the most the pipeline itself held in
// sample buffers, change lists and folded levels. "cpu s" is the CPU time (user + system, all
// threads) from Open to the return of Close: on a shared machine it moves far less than the
// wall-clock rates. "open s" is the part of that time Open took (the stages set up for every
// signal), "close s" the part Close took (after Flush has written every block: the stages let go,
// the closing sections written and the file closed).

#include "common/ProcessMemory.h"
#include "common/SdfBenchCases.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace SdfBench;

const int kThreads[] = {1, 2, 4, 8};

using ProcessMemory::ResetPeak;
using ProcessMemory::StatusKb;

struct Run
{
    double seconds;
    double cpuSeconds;
    double openSeconds;
    double closeSeconds;
    qint64 peakKb;
    qint64 baseKb;
    qint64 heldBytes;
    qint64 fileBytes;
    int result;
};

Run Encode(const Case& c, const std::vector<quint8>& rows, int rowSize, quint64 rowCount,
           int threads, const QString& path)
{
    SetEncoderThreadCount(threads);
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    EncSignalDefinitionList definitions;
    FillDefinitions(c, &definitions);
    SamplesInfo info;
    info.SetNrOfSamples(rowCount);
    info.SetNrOfCaptures(1);
    SdfCloseOptions options;
    options.SetNewFileDefaults();

    QFile::remove(path);
    ResetPeak();
    const qint64 base = StatusKb("VmRSS:");
    const double cpuStart = ProcessMemory::CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    int result = 0;
    qint64 held = 0;
    double openSeconds = 0;
    double closeSeconds = 0;
    {
        SamplesEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetRowSize(rowSize);
        encoder.SetSignalDefinitions(&definitions);
        encoder.SetSamplesInfo(&info);
        result |= encoder.Open(false);
        openSeconds = double(timer.nsecsElapsed()) / 1e9;
        const quint64 chunkRows = rows.size() / size_t(rowSize);
        quint64 done = 0;
        while (done < rowCount) {
            const quint64 n = qMin<quint64>(qMin<quint64>(chunkRows, rowCount - done), 65536);
            const quint64 at = done % chunkRows;
            const quint64 fit = qMin<quint64>(n, chunkRows - at);
            result |= encoder.WriteSamples(rows.data() + at * size_t(rowSize), int(fit));
            done += fit;
        }
        result |= encoder.Flush();
        const qint64 closeStart = timer.nsecsElapsed();
        result |= encoder.Close(&options);
        closeSeconds = double(timer.nsecsElapsed() - closeStart) / 1e9;
        held = encoder.PeakHeldBytes();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpuSeconds = ProcessMemory::CpuSeconds() - cpuStart;
    Run run{seconds, cpuSeconds, openSeconds, closeSeconds, StatusKb("VmHWM:"), base, held, QFileInfo(path).size(), result};
    definitions.Clear();
    QFile::remove(path);
    return run;
}

// Values stored at level 0 when rowCount rows are taken cyclically from a block whose rows
// change as changesPerRow says: every signal's first value, then every change.
quint64 StoredValues(const Case& c, const std::vector<quint32>& changesPerRow, quint64 rowCount)
{
    const quint64 blockRows = changesPerRow.size();
    quint64 perBlock = 0;
    for (quint32 n : changesPerRow)
        perBlock += n;
    quint64 values = rowCount > 0 ? quint64(c.signalCount) : 0;
    // Rows 1 .. rowCount-1 of the stream; stream row i is block row i % blockRows.
    const quint64 rest = rowCount > 0 ? rowCount - 1 : 0;
    values += (rest / blockRows) * perBlock;
    for (quint64 i = 1; i <= rest % blockRows; ++i)
        values += changesPerRow[size_t(i % blockRows)];
    // A whole number of cycles counted rows 1 .. blockRows-1 and the wrap row 0 once each, which is
    // what stream rows 1 .. k*blockRows hold.
    return values;
}

const char* kHeader = "%-24s %8s %7s %12s %9s %12s %8s %8s %8s %10s %9s %9s %9s\n";
const char* kLine = "%-24s %7.0f%% %7d %12.0f %9.1f %12.0f %8.2f %8.3f %8.3f %10.1f %9.1f %9.1f %9.1f%s\n";

// One run, printed as one line (the child process's work).
int RunOne(int caseNumber, double density, int threads, quint64 rowsOverride, const QString& outDir)
{
    const Case* found = nullptr;
    for (const Case& c : kCases)
        if (c.number == caseNumber)
            found = &c;
    if (!found)
        return 1;
    const Case& c = *found;
    const int rowSize = (c.signalCount * c.width + 7) / 8;
    quint64 rowCount = rowsOverride ? rowsOverride
                                    : (density >= 100.0 && c.denseRows ? c.denseRows : c.rows);
    // The same block whatever the row count: the peak memory of runs of different lengths
    // includes the same rows.
    const int chunkRows = int((32u << 20) / unsigned(rowSize));
    std::vector<quint32> changesPerRow;
    const std::vector<quint8> rows = BuildRows(c, density, rowSize, chunkRows, &changesPerRow);
    const quint64 values = StoredValues(c, changesPerRow, rowCount);

    QTemporaryDir temp(outDir.isEmpty() ? QDir::tempPath() + QStringLiteral("/sdf_encode-XXXXXX")
                                        : outDir + QStringLiteral("/sdf_encode-XXXXXX"));
    const QString path = temp.path() + QStringLiteral("/bench.sdf");
    const Run run = Encode(c, rows, rowSize, rowCount, threads, path);
    const QString name = QStringLiteral("%1x%2bit x %3").arg(c.signalCount).arg(c.width).arg(rowCount);
    std::printf(kLine, qPrintable(name), density, threads, double(rowCount) / run.seconds,
                double(rowCount) * rowSize / run.seconds / 1e6, double(values) / run.seconds,
                run.cpuSeconds, run.openSeconds, run.closeSeconds, run.peakKb / 1024.0, run.baseKb / 1024.0, run.heldBytes / 1048576.0,
                run.fileBytes / 1048576.0, run.result ? "  FAILED" : "");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(SdfBench::QuietMessages);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool quick = false;
    bool child = false;
    QList<int> cases, threads;
    QList<double> densities;
    quint64 rowsOverride = 0;
    QString outDir;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--quick")) {
            quick = true;
        } else if (a == QLatin1String("--child")) {
            child = true;
        } else if (a == QLatin1String("--case")) {
            cases << v.toInt(); ++i;
        } else if (a == QLatin1String("--density")) {
            densities << v.toDouble(); ++i;
        } else if (a == QLatin1String("--threads")) {
            threads << v.toInt(); ++i;
        } else if (a == QLatin1String("--rows")) {
            rowsOverride = v.toULongLong(); ++i;
        } else if (a == QLatin1String("--out")) {
            outDir = v; ++i;
        } else {
            std::fprintf(stderr, "usage: sdf_encode [--quick] [--case N] [--density D] "
                                 "[--threads T] [--rows R] [--out DIR]\n");
            return 1;
        }
    }
    if (child && cases.size() == 1 && densities.size() == 1 && threads.size() == 1)
        return RunOne(cases[0], densities[0], threads[0], rowsOverride, outDir);
    if (quick) {
        if (densities.isEmpty())
            densities << 1.0;
        if (threads.isEmpty())
            threads << 1 << 8;
    }

    std::printf(kHeader, "case", "density", "threads", "rows/s", "MB/s", "changes/s", "cpu s", "open s", "close s", "peak MB",
                "base MB", "held MB", "file MB");
    std::fflush(stdout);
    for (const Case& c : kCases) {
        if (!cases.isEmpty() && !cases.contains(c.number))
            continue;
        for (double density : kDensities) {
            if (!densities.isEmpty() && !densities.contains(density))
                continue;
            quint64 rowCount = rowsOverride ? rowsOverride
                                            : (density >= 100.0 && c.denseRows ? c.denseRows : c.rows);
            if (quick && !rowsOverride)
                rowCount /= 10;
            for (int t : kThreads) {
                if (!threads.isEmpty() && !threads.contains(t))
                    continue;
                QStringList childArgs{QStringLiteral("--child"),
                                      QStringLiteral("--case"), QString::number(c.number),
                                      QStringLiteral("--density"), QString::number(density),
                                      QStringLiteral("--threads"), QString::number(t),
                                      QStringLiteral("--rows"), QString::number(rowCount)};
                if (!outDir.isEmpty())
                    childArgs << QStringLiteral("--out") << outDir;
                QProcess run;
                run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                run.start(QCoreApplication::applicationFilePath(), childArgs);
                run.waitForFinished(-1);
                const QByteArray line = run.readAllStandardOutput();
                if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 || line.isEmpty())
                    std::printf("case %d %.0f%% %d threads: run FAILED\n", c.number, density, t);
                else
                    std::fputs(line.constData(), stdout);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
