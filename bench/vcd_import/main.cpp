// vcd_import: throughput of the VCD import.
//
//   vcd_import [--steps N]... [--out DIR] [--no-vcd2fst]
//   vcd_import --import FILE.vcd FILE.sdf
//
// Generates a VCD file of 200 signals (100 one-bit, 100 buses of 4 to 64 bits): a clock toggling
// every step, counters changing every step, buses and bits changing at 1 to 20 % of the steps,
// and static signals; by default 2*10^5 steps (about 150 MB) and 10^6 steps. Each file is
// imported once; printed are MB/s, value changes/s, the peak resident memory during the import
// (reset before it) and the time of each phase: reading and encoding the values, and the final
// flush and close. vcd2fst, when installed, converts the same file for comparison.
// --import imports one given file and prints the result.

#include "common/ProcessMemory.h"
#include "common/VcdBenchFile.h"
#include "import/VcdReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <vector>

namespace {

using ProcessMemory::ResetPeak;
using ProcessMemory::StatusKb;
using VcdBenchFile::Generate;

struct Result
{
    int result = 0;
    QString error;
    double valuesSeconds = 0;
    double finishSeconds = 0;
    qint64 peakKb = 0;
    qint64 baseKb = 0;
};

Result Import(const QString& vcd, const QString& sdf)
{
    Result r;
    VcdReader reader;
    reader.SetFiles(vcd, sdf);
    QElapsedTimer timer;
    qint64 finishStart = -1;
    QObject::connect(&reader, &VcdReader::ProgressText, [&](const QString&) {
        finishStart = timer.nsecsElapsed();
    });
    ResetPeak();
    r.baseKb = StatusKb("VmRSS:");
    timer.start();
    r.result = reader.Import();
    const qint64 total = timer.nsecsElapsed();
    r.peakKb = StatusKb("VmHWM:");
    r.error = reader.ErrorText();
    if (finishStart < 0)
        finishStart = total;
    r.valuesSeconds = double(finishStart) / 1e9;
    r.finishSeconds = double(total - finishStart) / 1e9;
    return r;
}

double Vcd2Fst(const QString& vcd, const QString& dir)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("vcd2fst"));
    if (tool.isEmpty())
        return -1;
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(tool, {vcd, QDir(dir).filePath(QStringLiteral("bench.fst"))});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--import")) {
        const Result r = Import(args[2], args[3]);
        std::printf("result %d\n%s\n", r.result, qPrintable(r.error));
        return r.result == 0 ? 0 : 1;
    }
    QList<quint64> stepCounts;
    QString outDir;
    bool withVcd2Fst = true;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--steps") && i + 1 < args.size())
            stepCounts.append(args[++i].toULongLong());
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            outDir = args[++i];
        else if (args[i] == QLatin1String("--no-vcd2fst"))
            withVcd2Fst = false;
    }
    if (stepCounts.isEmpty())
        stepCounts = {200000, 1000000};
    QTemporaryDir temp(outDir.isEmpty() ? QDir::tempPath() + "/vcd_import-XXXXXX"
                                        : outDir + "/vcd_import-XXXXXX");
    std::printf("%10s %9s %9s %10s %9s %9s %9s %9s %11s\n", "steps", "MB", "MB/s", "changes/s",
                "values s", "finish s", "peak MB", "base MB", "vcd2fst MB/s");
    for (quint64 steps : stepCounts) {
        const QString vcd = temp.filePath(QStringLiteral("bench.vcd"));
        const QString sdf = temp.filePath(QStringLiteral("bench.sdf"));
        const quint64 changes = Generate(vcd, steps);
        const double mb = double(QFileInfo(vcd).size()) / 1e6;
        const Result r = Import(vcd, sdf);
        if (r.result != 0) {
            std::printf("import failed: %s\n", qPrintable(r.error));
            return 1;
        }
        const double seconds = r.valuesSeconds + r.finishSeconds;
        const double fst = withVcd2Fst ? Vcd2Fst(vcd, temp.path()) : -1;
        std::printf("%10llu %9.1f %9.1f %10.3g %9.2f %9.2f %9.1f %9.1f %11.1f\n",
                    static_cast<unsigned long long>(steps), mb, mb / seconds,
                    double(changes) / seconds, r.valuesSeconds, r.finishSeconds,
                    double(r.peakKb) / 1024, double(r.baseKb) / 1024, fst > 0 ? mb / fst : -1.0);
        std::fflush(stdout);
        QFile::remove(vcd);
        QFile::remove(sdf);
    }
    return 0;
}
