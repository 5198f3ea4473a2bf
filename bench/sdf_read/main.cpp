// sdf_read: how fast signal database files are read back.
//
//   sdf_read [--quick] [--case N] [--density D] [--queries Q] [--out DIR]
//
// The files are those of the encoder benchmark: case 1 = 64 signals x 16 bits x 10^7 rows,
// case 2 = 4096 x 1-bit signals x 10^6 rows, case 3 = 8 signals x 512 bits x 10^6 rows, each with
// change densities of 0 %, 1 % and 100 %; they are written once per run by the row encoder (not
// timed). For each file the benchmark prints:
//   open      time of SignalDataBaseDecoder::Open, and the heap memory the open database holds
//             (definitions, index, the chunks read while opening);
//   L0 cold   mean latency of GetValue at random (signal, sample) pairs on a freshly opened file
//             (the file itself is in the OS page cache: it was just written);
//   L0 warm   the same queries again, their blocks now cached;
//   view      the same at the folding level a 2000-pixel view of the whole capture reads (the
//             highest level whose entries span no more samples than one pixel; at most the
//             signal's highest level);
//   next      GetNextValue steps per second, walking signals from their first change.
// --quick runs a tenth of the rows and the 1 % density.

#include "common/SdfBenchCases.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace SdfBench;

const int kViewPixels = 2000;

// Bytes of heap in use (small blocks and separately mapped large ones).
qint64 HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

bool WriteFile(const Case &c, double density, quint64 rowCount, const QString &path)
{
    const int rowSize = (c.signalCount * c.width + 7) / 8;
    const int blockRows = int(qMin<quint64>(rowCount, (32u << 20) / unsigned(rowSize)));
    const std::vector<quint8> rows = BuildRows(c, density, rowSize, blockRows);
    EncSignalDefinitionList definitions;
    FillDefinitions(c, &definitions);
    SamplesInfo info;
    info.SetNrOfSamples(rowCount);
    info.SetNrOfCaptures(1);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    QFile::remove(path);
    int result = 0;
    {
        SamplesEncoder encoder;
        encoder.SetFileName(path);
        encoder.SetRowSize(rowSize);
        encoder.SetSignalDefinitions(&definitions);
        encoder.SetSamplesInfo(&info);
        result |= encoder.Open(false);
        for (quint64 done = 0; done < rowCount && result == 0;) {
            const quint64 at = done % quint64(blockRows);
            const int n = int(qMin<quint64>(qMin<quint64>(rowCount - done, quint64(blockRows) - at), 65536));
            result |= encoder.WriteSamples(rows.data() + at * quint64(rowSize), n);
            done += quint64(n);
        }
        result |= encoder.Flush();
        result |= encoder.Close(&options);
    }
    definitions.Clear();
    return result == 0;
}

struct Query
{
    quint32 id;
    quint64 sample;
};

// The highest folding level whose entries span no more samples than one pixel of the view.
int ViewLevel(quint64 rowCount)
{
    int level = 0;
    while (level < 16 && (quint64(1) << (4 * (level + 1))) <= rowCount / kViewPixels)
        ++level;
    return level;
}

// Mean microseconds per GetValue over the queries, at the level or each signal's highest level,
// whichever is lower.
double TimeQueries(SignalDataBaseDecoder &decoder, const std::vector<Query> &queries, int level)
{
    QElapsedTimer timer;
    timer.start();
    quint64 check = 0;
    SignalValueRequest request;
    for (const Query &q : queries) {
        request.signalId = q.id;
        request.sample = q.sample;
        request.level = quint8(qMin<int>(level, decoder.GetMaxFoldingLevel(q.id)));
        if (SignalValue *v = decoder.GetValue(&request))
            check += quint64(v->GetSample());
    }
    const double us = double(timer.nsecsElapsed()) / 1e3 / double(queries.size());
    if (check == 1) // keeps the queries from being optimised away
        std::printf(" ");
    return us;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(SdfBench::QuietMessages);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool quick = false;
    QList<int> cases;
    QList<double> densities;
    int queryCount = 20000;
    QString outDir = QDir::tempPath();
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        const QString v = args.value(i + 1);
        if (a == QLatin1String("--quick")) {
            quick = true;
        } else if (a == QLatin1String("--case") && !v.isEmpty()) {
            cases << v.toInt();
            ++i;
        } else if (a == QLatin1String("--density") && !v.isEmpty()) {
            densities << v.toDouble();
            ++i;
        } else if (a == QLatin1String("--queries") && v.toInt() > 0) {
            queryCount = v.toInt();
            ++i;
        } else if (a == QLatin1String("--out") && !v.isEmpty()) {
            outDir = v;
            ++i;
        } else {
            std::fprintf(stderr, "usage: sdf_read [--quick] [--case N] [--density D] [--queries Q] [--out DIR]\n");
            return 1;
        }
    }
    if (quick && densities.isEmpty())
        densities << 1.0;
    QTemporaryDir temp(outDir + QStringLiteral("/sdf_read-XXXXXX"));
    const QString path = temp.path() + QStringLiteral("/bench.sdf");

    std::printf("%-22s %7s %8s %9s %9s %9s %9s %5s %9s %9s %10s\n", "case", "density", "file MB", "open ms",
                "open MB", "L0 cold", "L0 warm", "view", "v cold", "v warm", "next M/s");
    for (const Case &c : kCases) {
        if (!cases.isEmpty() && !cases.contains(c.number))
            continue;
        const quint64 rowCount = quick ? c.rows / 10 : c.rows;
        for (double density : kDensities) {
            if (!densities.isEmpty() && !densities.contains(density))
                continue;
            const QString name = QStringLiteral("%1x%2bit x %3").arg(c.signalCount).arg(c.width).arg(rowCount);
            if (!WriteFile(c, density, rowCount, path)) {
                std::printf("%-22s %6.0f%%  encoding FAILED\n", qPrintable(name), density);
                continue;
            }
            std::mt19937_64 random(12345);
            std::vector<Query> queries(static_cast<size_t>(queryCount));
            for (Query &q : queries)
                q = Query{quint32(1 + random() % quint64(c.signalCount)), random() % rowCount};

            SdfFileLocal file(path);
            const qint64 before = HeapBytes();
            QElapsedTimer timer;
            timer.start();
            auto decoder = std::make_unique<SignalDataBaseDecoder>();
            const int opened = decoder->Open(&file);
            const double openMs = double(timer.nsecsElapsed()) / 1e6;
            const double openMb = double(HeapBytes() - before) / 1048576.0;
            if (opened != 0) {
                std::printf("%-22s %6.0f%%  open FAILED (%d)\n", qPrintable(name), density, opened);
                continue;
            }
            const double l0Cold = TimeQueries(*decoder, queries, 0);
            const double l0Warm = TimeQueries(*decoder, queries, 0);

            decoder = std::make_unique<SignalDataBaseDecoder>();
            decoder->Open(&file);
            const int viewLevel = ViewLevel(rowCount);
            const double vCold = TimeQueries(*decoder, queries, viewLevel);
            const double vWarm = TimeQueries(*decoder, queries, viewLevel);

            // Walk signals from their first change until 2 * 10^7 steps or every signal is done.
            const qint64 none = -1;
            quint64 steps = 0;
            timer.restart();
            for (int s = 1; s <= c.signalCount && steps < 20000000; ++s) {
                SignalValueRequest request;
                request.signalId = quint32(s);
                for (SignalValue *v = decoder->GetValue(&request); v; v = decoder->GetNextValue(&none))
                    ++steps;
            }
            const double nextRate = double(steps) / (double(timer.nsecsElapsed()) / 1e9) / 1e6;

            std::printf("%-22s %6.0f%% %8.1f %9.1f %9.1f %8.2fus %8.2fus %5d %8.2fus %8.2fus %10.1f\n",
                        qPrintable(name), density, QFileInfo(path).size() / 1048576.0, openMs, openMb, l0Cold,
                        l0Warm, viewLevel, vCold, vWarm, nextRate);
            std::fflush(stdout);
        }
    }
    QFile::remove(path);
    return 0;
}
