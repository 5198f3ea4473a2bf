// sdf_export: throughput of the database export.
//
//   sdf_export [--steps N]... [--signals N]... [--out DIR] [--no-fst]
//
// For each shape (default: 200 signals with 2*10^5 and 2*10^6 samples, and 4096 signals with
// 2*10^5 samples) writes the benchmarks' VCD file, imports it into a signal database, and exports
// the whole database as VCD, CSV of every sample and CSV of changes. Printed per export: output
// MB, MB/s, value changes/s (changes in the database over the export time) and the peak resident
// memory during it (reset before it). fst2vcd, when installed, writes the same waves from the FST
// file that vcd2fst makes of the exported VCD, for comparison. Steps are those of the VCD file
// (10 samples each); the peak and base memory are resident sizes during and before the export.

#include "common/ProcessMemory.h"
#include "common/VcdBenchFile.h"
#include "import/VcdReader.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/export/ExportSdf.h"

#include "foundation/VelMsgBox.h"
#include "sigdb/read/SdfFileLocal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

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
double ExportDatabase(const QString &sdfPath, int format, const QString &folder, qint64 *peakKb,
                      qint64 *baseKb)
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
    if (job.CheckRanges({SampleRange(0, qint64(sdf.GetNrOfSamples()) - 1)}) != 0)
        return -1;
    malloc_trim(0); // memory the import and earlier exports freed is not counted

    ProcessMemory::ResetPeak();
    *baseKb = ProcessMemory::StatusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const int result = job.Execute();
    const double seconds = Seconds(timer);
    *peakKb = ProcessMemory::StatusKb("VmHWM:");
    if (result != 0) {
        std::printf("export failed: %s\n", qPrintable(job.ErrorText()));
        return -1;
    }
    return seconds;
}

double RunTool(const QString &name, const QStringList &args, const QString &stdoutFile = QString())
{
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return -1;
    QProcess p;
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    QElapsedTimer timer;
    timer.start();
    p.start(tool, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return Seconds(timer);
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
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--steps") && i + 1 < args.size())
            steps.append(args[++i].toULongLong());
        else if (args[i] == QLatin1String("--signals") && i + 1 < args.size())
            signalCounts.append(args[++i].toInt());
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            outDir = args[++i];
        else if (args[i] == QLatin1String("--no-fst"))
            withFst = false;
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
    std::printf("%8s %9s %-11s %9s %9s %11s %9s %9s\n", "signals", "steps", "format", "MB", "MB/s",
                "changes/s", "peak MB", "base MB");
    for (const Shape &shape : shapes) {
        const QString vcd = temp.filePath(QStringLiteral("source.vcd"));
        const QString sdf = temp.filePath(QStringLiteral("source.sdf"));
        const quint64 changes = VcdBenchFile::Generate(vcd, shape.steps, shape.signalCount);
        VcdReader reader;
        reader.SetFiles(vcd, sdf);
        if (reader.Import() != 0) {
            std::printf("import failed: %s\n", qPrintable(reader.ErrorText()));
            return 1;
        }
        QFile::remove(vcd);
        const QList<QPair<int, const char *>> formats = {{3, "vcd"}, {1, "csv"}, {2, "csv changes"}};
        for (const auto &format : formats) {
            qint64 peakKb = 0;
            qint64 baseKb = 0;
            const double seconds = ExportDatabase(sdf, format.first, temp.path(), &peakKb, &baseKb);
            if (seconds < 0)
                return 1;
            const QString file = temp.filePath(format.first == 3 ? QStringLiteral("export.vcd")
                                                                 : QStringLiteral("export.csv"));
            const double mb = double(QFileInfo(file).size()) / 1e6;
            std::printf("%8d %9llu %-11s %9.1f %9.1f %11.3g %9.1f %9.1f\n", shape.signalCount,
                        static_cast<unsigned long long>(shape.steps), format.second, mb,
                        mb / seconds, double(changes) / seconds, double(peakKb) / 1024,
                        double(baseKb) / 1024);
            std::fflush(stdout);
            if (format.first == 3 && withFst) {
                const QString fst = temp.filePath(QStringLiteral("export.fst"));
                const QString back = temp.filePath(QStringLiteral("back.vcd"));
                if (RunTool(QStringLiteral("vcd2fst"), {file, fst}) >= 0) {
                    const double fstSeconds = RunTool(QStringLiteral("fst2vcd"), {fst}, back);
                    const double backMb = double(QFileInfo(back).size()) / 1e6;
                    std::printf("%8d %9llu %-11s %9.1f %9.1f\n", shape.signalCount,
                                static_cast<unsigned long long>(shape.steps), "fst2vcd", backMb,
                                fstSeconds > 0 ? backMb / fstSeconds : -1.0);
                    std::fflush(stdout);
                }
                QFile::remove(fst);
                QFile::remove(back);
            }
            QFile::remove(file);
        }
        QFile::remove(sdf);
    }
    return 0;
}
