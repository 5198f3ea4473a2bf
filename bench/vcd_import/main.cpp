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

struct GenSignal
{
    QByteArray id;
    int width = 1;
    enum Kind { Clock, Counter, Random, Static } kind = Random;
    quint32 changeIn1000 = 0; // per step
    quint64 value = 0;
};

QByteArray Identifier(int n)
{
    QByteArray id;
    do {
        id.append(char(33 + n % 94));
        n /= 94;
    } while (n > 0);
    return id;
}

void AppendValue(QByteArray* out, const GenSignal& s)
{
    if (s.width == 1) {
        out->append(char('0' + (s.value & 1)));
    } else {
        out->append('b');
        for (int i = s.width - 1; i >= 0; --i)
            out->append(char('0' + ((s.value >> i) & 1)));
        out->append(' ');
    }
    out->append(s.id);
    out->append('\n');
}

// Writes the file; returns the number of value changes written.
quint64 Generate(const QString& path, quint64 steps)
{
    std::mt19937_64 rng(12345);
    std::vector<GenSignal> sigs;
    for (int i = 0; i < 200; ++i) {
        GenSignal s;
        s.id = Identifier(i);
        if (i < 100) {
            s.width = 1;
            s.kind = i == 0 ? GenSignal::Clock : i < 80 ? GenSignal::Random : GenSignal::Static;
        } else {
            s.width = 4 + int(rng() % 61);
            const int k = i - 100;
            s.kind = k < 8 ? GenSignal::Counter : k < 90 ? GenSignal::Random : GenSignal::Static;
        }
        s.changeIn1000 = 10 + quint32(rng() % 191);
        sigs.push_back(s);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QByteArray out;
    out += "$date today $end\n$version vcd_import bench $end\n$timescale 1ps $end\n";
    out += "$scope module bench $end\n";
    for (size_t i = 0; i < sigs.size(); ++i) {
        if (i == 50 || i == 150)
            out += "$scope module group" + QByteArray::number(int(i)) + " $end\n";
        out += "$var wire " + QByteArray::number(sigs[i].width) + " " + sigs[i].id + " s" +
               QByteArray::number(int(i));
        if (sigs[i].width > 1)
            out += " [" + QByteArray::number(sigs[i].width - 1) + ":0]";
        out += " $end\n";
        if (i == 99 || i == 199)
            out += "$upscope $end\n";
    }
    out += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    for (const GenSignal& s : sigs)
        AppendValue(&out, s);
    out += "$end\n";
    quint64 changes = sigs.size();
    for (quint64 step = 1; step < steps; ++step) {
        out += '#';
        out += QByteArray::number(step * 10);
        out += '\n';
        for (GenSignal& s : sigs) {
            bool change = false;
            switch (s.kind) {
            case GenSignal::Clock:
            case GenSignal::Counter:
                change = true;
                s.value = s.kind == GenSignal::Clock ? s.value ^ 1 : s.value + 1;
                break;
            case GenSignal::Random:
                change = rng() % 1000 < s.changeIn1000;
                if (change)
                    s.value = rng();
                break;
            case GenSignal::Static:
                break;
            }
            if (s.width < 64)
                s.value &= (quint64(1) << s.width) - 1;
            if (change) {
                AppendValue(&out, s);
                ++changes;
            }
        }
        if (out.size() > (1 << 22)) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
    return changes;
}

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
