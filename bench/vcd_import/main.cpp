// vcd_import: throughput of the VCD import beside vcd2fst.
//
//   vcd_import [--shape SIGNALSxSTEPS]... [--pairs N] [--out DIR] [--no-vcd2fst]
//   vcd_import --import FILE.vcd FILE.sdf
//   vcd_import --generate SIGNALSxSTEPS FILE.vcd
//
// For each shape (default: 200 signals x 2*10^5 steps, 2000 x 2*10^4 and 8000 x 5000, about
// 140 MB each) writes the benchmarks' VCD file, then imports it and converts it with vcd2fst in
// turn, N pairs (default 3), each in a process of its own. Printed per run: MB/s, value changes/s
// and peak resident memory of the import, the same of vcd2fst, and the ratio of the two speeds;
// then per shape the medians, the median ratio being the figure the import is judged by. The
// first import of each shape is checked against the values the generator wrote for every 50th
// signal. --import imports one given file and prints the result, its time, its CPU time (all
// threads, and the thread that reads the file) and its peak (the process's resident size during
// the import). --generate only writes the file of a shape (for profiling the import alone).

#include "common/ProcessMemory.h"
#include "common/VcdBenchFile.h"
#include "import/VcdReader.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run
{
    double seconds = -1;
    double finishSeconds = 0; // of the import: the last flush and close
    double cpuSeconds = 0;    // all threads
    double mainCpuSeconds = 0; // the thread that reads the file and feeds the encoder
    qint64 peakKb = 0;
};

Run Import(const QString& vcd, const QString& sdf, QString* error)
{
    VcdReader reader;
    reader.SetFiles(vcd, sdf);
    ProcessMemory::ResetPeak();
    QElapsedTimer timer;
    qint64 finishStart = -1;
    QObject::connect(&reader, &VcdReader::ProgressText, [&](const QString&) {
        finishStart = timer.nsecsElapsed();
    });
    const double cpu = ProcessMemory::CpuSeconds();
    const double mainCpu = ProcessMemory::ThreadCpuSeconds();
    timer.start();
    const int result = reader.Import();
    Run r;
    r.cpuSeconds = ProcessMemory::CpuSeconds() - cpu;
    r.mainCpuSeconds = ProcessMemory::ThreadCpuSeconds() - mainCpu;
    const qint64 total = timer.nsecsElapsed();
    r.seconds = double(total) / 1e9;
    r.finishSeconds = finishStart < 0 ? 0 : double(total - finishStart) / 1e9;
    r.peakKb = ProcessMemory::StatusKb("VmHWM:");
    if (result != 0) {
        *error = reader.ErrorText();
        r.seconds = -1;
    }
    return r;
}

// Runs argv[0] with its arguments as a grandchild and prints its wall seconds and peak resident
// KiB. The child of a large process inherits that process's peak across exec; a grandchild of
// this small one does not.
int MeasureChild(char** argv)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 1;
    std::printf("%.6f %ld\n", double(timer.nsecsElapsed()) / 1e9, usage.ru_maxrss);
    return 0;
}

// A program's time and peak resident size, through a small process of this program.
Run Measure(const QStringList& command)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--measure")} + command);
    Run r;
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return r;
    const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
    r.seconds = figures.value(0).toDouble();
    r.peakKb = figures.value(1).toLongLong();
    return r;
}

// Compares the database's values of the sampled signals with those the generator wrote; returns
// what differs, empty when all agree.
QString CheckSample(const QString& sdf, const VcdBenchFile::Sample& sample)
{
    SignalDataBaseDecoder decoder;
    SdfFileLocal file(sdf);
    if (decoder.Open(&file) != 0)
        return QStringLiteral("the database does not open");
    QHash<QString, SignalDefinition*> byName;
    for (SignalDefinition* d : decoder.GetSignalDefinitions())
        byName.insert(d->GetName(), d);
    const qint64 none = -1;
    for (auto it = sample.cbegin(); it != sample.cend(); ++it) {
        SignalDefinition* d = byName.value(it.key(), nullptr);
        if (!d || int(d->GetWidthInBits()) != it.value().width)
            return QStringLiteral("%1: missing or of another width").arg(it.key());
        const int bytes = (it.value().width + 7) / 8;
        SignalValueRequest request;
        request.signalId = d->GetId();
        request.sample = 0;
        request.level = 0;
        int n = 0;
        for (SignalValue* v = decoder.GetValue(&request); v; v = decoder.GetNextValue(&none), ++n) {
            quint64 value = 0;
            std::memcpy(&value, v->GetData(0), size_t(bytes));
            if (n >= it.value().times.size() || quint64(v->GetSample()) != it.value().times[n] ||
                value != it.value().values[n])
                return QStringLiteral("%1: change %2 is %3 at %4").arg(it.key()).arg(n).arg(value).arg(v->GetSample());
        }
        if (n != it.value().times.size())
            return QStringLiteral("%1: %2 changes of %3").arg(it.key()).arg(n).arg(it.value().times.size());
    }
    return QString();
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0)
        return MeasureChild(argv + 2);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--import")) {
        QString error;
        const Run r = Import(args[2], args[3], &error);
        std::printf("result %d, %.2f s, of which finishing %.2f s, cpu %.2f s (reading thread %.2f s), "
                    "peak %.1f MB\n%s\n",
                    r.seconds < 0 ? -1 : 0, r.seconds, r.finishSeconds, r.cpuSeconds,
                    r.mainCpuSeconds, double(r.peakKb) / 1024, qPrintable(error));
        return r.seconds < 0 ? 1 : 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("--generate")) {
        const QStringList parts = args[2].split(QLatin1Char('x'));
        const quint64 changes = VcdBenchFile::Generate(args[3], parts.value(1).toULongLong(),
                                                       parts.value(0).toInt(), nullptr, 0);
        std::printf("%llu value changes written\n", static_cast<unsigned long long>(changes));
        return changes > 0 ? 0 : 1;
    }
    QList<QPair<int, quint64>> shapes;
    QString outDir;
    int pairs = 3;
    bool withVcd2Fst = true;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--shape") && i + 1 < args.size()) {
            const QStringList parts = args[++i].split(QLatin1Char('x'));
            shapes.append({parts.value(0).toInt(), parts.value(1).toULongLong()});
        } else if (args[i] == QLatin1String("--pairs") && i + 1 < args.size()) {
            pairs = qMax(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--out") && i + 1 < args.size()) {
            outDir = args[++i];
        } else if (args[i] == QLatin1String("--no-vcd2fst")) {
            withVcd2Fst = false;
        }
    }
    if (shapes.isEmpty())
        shapes = {{200, 200000}, {2000, 20000}, {8000, 5000}};
    const QString tool = withVcd2Fst ? QStandardPaths::findExecutable(QStringLiteral("vcd2fst")) : QString();
    QTemporaryDir temp(outDir.isEmpty() ? QDir::tempPath() + "/vcd_import-XXXXXX"
                                        : outDir + "/vcd_import-XXXXXX");
    std::printf("%7s %8s %6s %4s %9s %10s %8s | %12s %10s %8s | %6s\n", "signals", "steps", "MB",
                "run", "MB/s", "changes/s", "peak MB", "vcd2fst MB/s", "changes/s", "peak MB", "ratio");
    for (const auto& shape : shapes) {
        const QString vcd = temp.filePath(QStringLiteral("bench.vcd"));
        const QString sdf = temp.filePath(QStringLiteral("bench.sdf"));
        VcdBenchFile::Sample sample;
        const quint64 changes = VcdBenchFile::Generate(vcd, shape.second, shape.first, &sample, 50);
        const double mb = double(QFileInfo(vcd).size()) / 1e6;
        std::vector<double> ours, theirs, ratios, ourPeaks, theirPeaks;
        for (int pair = 0; pair < pairs; ++pair) {
            // Each import in a process of its own, as vcd2fst: the same start, and a peak that
            // is the import's alone.
            const Run r = Measure({QCoreApplication::applicationFilePath(), QStringLiteral("--import"), vcd, sdf});
            if (r.seconds < 0) {
                std::printf("import failed\n");
                return 1;
            }
            if (pair == 0) {
                const QString problem = CheckSample(sdf, sample);
                if (!problem.isEmpty()) {
                    std::printf("the import differs from the file: %s\n", qPrintable(problem));
                    return 1;
                }
            }
            QFile::remove(sdf);
            const QString fst = temp.filePath(QStringLiteral("bench.fst"));
            const Run f = tool.isEmpty() ? Run() : Measure({tool, vcd, fst});
            QFile::remove(fst);
            ours.push_back(mb / r.seconds);
            ourPeaks.push_back(double(r.peakKb) / 1024);
            if (f.seconds > 0) {
                theirs.push_back(mb / f.seconds);
                theirPeaks.push_back(double(f.peakKb) / 1024);
                ratios.push_back(f.seconds / r.seconds);
            }
            std::printf("%7d %8llu %6.1f %4d %9.1f %10.3g %8.1f | %12.1f %10.3g %8.1f | %6.2f\n",
                        shape.first, static_cast<unsigned long long>(shape.second), mb, pair + 1,
                        mb / r.seconds, double(changes) / r.seconds, double(r.peakKb) / 1024,
                        f.seconds > 0 ? mb / f.seconds : -1.0,
                        f.seconds > 0 ? double(changes) / f.seconds : -1.0,
                        double(f.peakKb) / 1024, f.seconds > 0 ? f.seconds / r.seconds : -1.0);
            std::fflush(stdout);
        }
        std::printf("%7d %8llu %6.1f %4s %9.1f %10s %8.1f | %12.1f %10s %8.1f | %6.2f  median\n",
                    shape.first, static_cast<unsigned long long>(shape.second), mb, "med",
                    Median(ours), "", Median(ourPeaks), Median(theirs), "", Median(theirPeaks),
                    Median(ratios));
        std::fflush(stdout);
        QFile::remove(vcd);
    }
    return 0;
}
