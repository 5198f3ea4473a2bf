// sdf_export: throughput of the database export.
//
//   sdf_export [--steps N]... [--signals N]... [--out DIR] [--no-fst] [--only vcd|csv|chg]
//              [--keep DIR] [--repeat N] [--hash] [--save-fst FILE] [--read-threads N]
//
// For each shape (default: 200 signals with 2*10^5 and 2*10^6 samples, and 4096 signals with
// 2*10^5 samples) writes the benchmarks' VCD file, imports it into a signal database, and exports
// the whole database as VCD, CSV of every sample and CSV of changes. Printed per export: output
// MB, MB/s, value changes/s (changes in the database over the export time) and the peak resident
// memory during it (reset before it). fst2vcd, when installed, writes the same waves from the FST
// file that vcd2fst makes of the exported VCD, for comparison. Steps are those of the VCD file
// (10 samples each); the peak and base memory are resident sizes during and before the export.
// --keep keeps each shape's database (and its count of changes) in DIR and reuses it on the next
// run, so that a profile sees only the export; --repeat exports each format N times; --hash
// prints the MD5 of each output after its first line (a VCD's first line holds the time of day;
// the hash checks that a change keeps the output byte for byte); --save-fst keeps the FST file
// made of the exported VCD as FILE, so that fst2vcd can be timed on its own against the export.
// --read-threads sets the threads that read a VCD export's signals (0: one, through the
// database's own decoder); the default is the export's own.
// "cpu s" is the CPU time (user + system, all threads) of the export or of the outside tool; each
// fst2vcd line ends with the ratio of the VCD export's MB/s to fst2vcd's, and each shape with the
// median of those ratios.

#include "common/ProcessMemory.h"
#include "common/VcdBenchFile.h"
#include "import/VcdReader.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/export/ExportSdf.h"

#include "foundation/messages/VelMsgBox.h"
#include "sigdb/read/SdfFileLocal.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

namespace {

struct Shape
{
    quint64 steps;
    int signalCount;
};

double Seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Exports the whole database; -1 seconds on failure.
double ExportDatabase(const QString &sdfPath, int format, const QString &folder, int readThreads,
                      qint64 *peakKb, qint64 *baseKb, double *cpuSeconds)
{
    SdfIntf sdf;
    if (sdf.Open(new SdfFileLocal(sdfPath)) != 0)
        return -1;
    ExportSdf job;
    job.SetSdfIntf(&sdf);
    job.SetOutputFolder(folder);
    job.SetFileName(QStringLiteral("export"));
    job.SetFileFormat(format);
    job.SetRadix(1);
    if (readThreads >= 0)
        job.SetVcdReadThreads(readThreads);
    if (job.CheckRanges({SampleRange(0, qint64(sdf.GetNrOfSamples()) - 1)}) != 0)
        return -1;
    malloc_trim(0); // memory the import and earlier exports freed is not counted

    ProcessMemory::ResetPeak();
    *baseKb = ProcessMemory::StatusKb("VmRSS:");
    const double cpuBefore = ProcessMemory::CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const int result = job.Execute();
    const double seconds = Seconds(timer);
    *cpuSeconds = ProcessMemory::CpuSeconds() - cpuBefore;
    *peakKb = ProcessMemory::StatusKb("VmHWM:");
    if (result != 0) {
        std::printf("export failed: %s\n", qPrintable(job.ErrorText()));
        return -1;
    }
    return seconds;
}

// CPU time (user + system) of the finished child processes.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double RunTool(const QString &name, const QStringList &args, const QString &stdoutFile = QString(),
               double *cpuSeconds = nullptr)
{
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return -1;
    const double cpuBefore = ChildrenCpuSeconds();
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    QElapsedTimer timer;
    timer.start();
    p.start(tool, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    const double seconds = Seconds(timer);
    if (cpuSeconds != nullptr)
        *cpuSeconds = ChildrenCpuSeconds() - cpuBefore;
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    VelMsgBox::SetShowDialogs(false);
    const QStringList args = app.arguments();
    QList<quint64> steps;
    QList<int> signalCounts;
    QString outDir;
    bool withFst = true;
    QString only;
    QString keepDir;
    int repeat = 1;
    bool hash = false;
    QString saveFst;
    int readThreads = -1;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--steps") && i + 1 < args.size())
            steps.append(args[++i].toULongLong());
        else if (args[i] == QLatin1String("--signals") && i + 1 < args.size())
            signalCounts.append(args[++i].toInt());
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            outDir = args[++i];
        else if (args[i] == QLatin1String("--no-fst"))
            withFst = false;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keepDir = args[++i];
        else if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--save-fst") && i + 1 < args.size())
            saveFst = args[++i];
        else if (args[i] == QLatin1String("--read-threads") && i + 1 < args.size())
            readThreads = args[++i].toInt();
        else if (args[i] == QLatin1String("--hash"))
            hash = true;
    }
    QList<Shape> shapes;
    if (steps.isEmpty() && signalCounts.isEmpty()) {
        shapes = {{200000, 200}, {2000000, 200}, {200000, 4096}};
    } else {
        for (quint64 s : steps.isEmpty() ? QList<quint64>{200000} : steps)
            for (int n : signalCounts.isEmpty() ? QList<int>{200} : signalCounts)
                shapes.append({s, n});
    }
    QTemporaryDir temp(outDir.isEmpty() ? QDir::tempPath() + "/sdf_export-XXXXXX"
                                        : outDir + "/sdf_export-XXXXXX");
    std::printf("%8s %9s %-11s %9s %9s %11s %9s %9s %7s\n", "signals", "steps", "format", "MB",
                "MB/s", "changes/s", "peak MB", "base MB", "cpu s");
    for (const Shape &shape : shapes) {
        const QString vcd = temp.filePath(QStringLiteral("source.vcd"));
        const QString kept = QStringLiteral("%1/source-%2-%3.sdf")
                                 .arg(keepDir)
                                 .arg(shape.signalCount)
                                 .arg(shape.steps);
        const QString sdf = keepDir.isEmpty() ? temp.filePath(QStringLiteral("source.sdf")) : kept;
        QFile count(sdf + QStringLiteral(".changes"));
        quint64 changes = 0;
        if (!keepDir.isEmpty() && QFileInfo::exists(sdf) && count.open(QIODevice::ReadOnly)) {
            changes = count.readAll().trimmed().toULongLong();
            count.close();
        } else {
            changes = VcdBenchFile::Generate(vcd, shape.steps, shape.signalCount);
            VcdReader reader;
            reader.SetFiles(vcd, sdf);
            if (reader.Import() != 0) {
                std::printf("import failed: %s\n", qPrintable(reader.ErrorText()));
                return 1;
            }
            QFile::remove(vcd);
            if (!keepDir.isEmpty() && count.open(QIODevice::WriteOnly))
                count.write(QByteArray::number(changes));
            count.close();
        }
        const QList<QPair<int, const char *>> formats = {{3, "vcd"}, {1, "csv"}, {2, "csv changes"}};
        const QStringList keys = {QStringLiteral("vcd"), QStringLiteral("csv"), QStringLiteral("chg")};
        std::vector<double> ratios; // of the VCD exports over fst2vcd
        for (int f = 0; f < formats.size(); ++f) {
            const auto &format = formats.at(f);
            if (!only.isEmpty() && only != keys.at(f))
                continue;
            for (int r = 0; r < repeat; ++r) {
                qint64 peakKb = 0;
                qint64 baseKb = 0;
                double cpu = 0;
                const double seconds =
                    ExportDatabase(sdf, format.first, temp.path(), readThreads, &peakKb, &baseKb, &cpu);
                if (seconds < 0)
                    return 1;
                const QString file = temp.filePath(format.first == 3 ? QStringLiteral("export.vcd")
                                                                     : QStringLiteral("export.csv"));
                const double mb = double(QFileInfo(file).size()) / 1e6;
                std::printf("%8d %9llu %-11s %9.1f %9.1f %11.3g %9.1f %9.1f %7.2f\n",
                            shape.signalCount, static_cast<unsigned long long>(shape.steps),
                            format.second, mb, mb / seconds, double(changes) / seconds,
                            double(peakKb) / 1024, double(baseKb) / 1024, cpu);
                if (hash) {
                    QFile out(file);
                    QCryptographicHash md5(QCryptographicHash::Md5);
                    if (out.open(QIODevice::ReadOnly) && !out.readLine().isEmpty() &&
                        md5.addData(&out))
                        std::printf("%s\n", md5.result().toHex().constData());
                }
                std::fflush(stdout);
                if (format.first == 3 && withFst) {
                    const QString fst = temp.filePath(QStringLiteral("export.fst"));
                    const QString back = temp.filePath(QStringLiteral("back.vcd"));
                    if (RunTool(QStringLiteral("vcd2fst"), {file, fst}) >= 0) {
                        double fstCpu = 0;
                        const double fstSeconds =
                            RunTool(QStringLiteral("fst2vcd"), {fst}, back, &fstCpu);
                        const double backMb = double(QFileInfo(back).size()) / 1e6;
                        // The figure the export is judged by: its speed over fst2vcd's.
                        const double ratio = fstSeconds > 0 && backMb > 0
                                                 ? (mb / seconds) / (backMb / fstSeconds)
                                                 : -1.0;
                        if (ratio > 0)
                            ratios.push_back(ratio);
                        std::printf("%8d %9llu %-11s %9.1f %9.1f %11s %9s %9s %7.2f  ratio %.2f\n",
                                    shape.signalCount, static_cast<unsigned long long>(shape.steps),
                                    "fst2vcd", backMb, fstSeconds > 0 ? backMb / fstSeconds : -1.0, "",
                                    "", "", fstCpu, ratio);
                        std::fflush(stdout);
                    }
                    if (saveFst.isEmpty() || !QFile::rename(fst, saveFst))
                        QFile::remove(fst);
                    QFile::remove(back);
                }
                QFile::remove(file);
            }
        }
        if (!ratios.empty()) {
            std::sort(ratios.begin(), ratios.end());
            std::printf("%8d %9llu vcd over fst2vcd: median ratio %.2f of %zu\n", shape.signalCount,
                        static_cast<unsigned long long>(shape.steps), ratios[ratios.size() / 2],
                        ratios.size());
        }
        if (keepDir.isEmpty())
            QFile::remove(sdf);
    }
    return 0;
}
