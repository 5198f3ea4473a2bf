// sdf_actions: how fast derived signals are appended to a signal database file.
//
//   sdf_actions [--quick] [--out DIR]
//   QT_QPA_PLATFORM=offscreen sdf_actions --cfg [--out DIR]
//
// Writes a file of one 32-bit bus (id 1, a new value at every row) and 32 bit signals (ids 2 to
// 33) with 10^7 rows (10^6 with --quick), then prints changes per second for:
//   encode1   writing a file of the bus alone (timestamped rows) through the row encoder;
//   encode    writing the file (33 signals, timestamped rows) through the row encoder;
//   walk      GetNextValue over the bus from its first change;
//   swap      SdfActionsEngine::SwapBus of the bus;
//   split     SdfActionsEngine::SplitBus of the bus into 32 bits;
//   create    SdfActionsEngine::CreateBus of a bus from the 32 bits.
// The goal of each action is within 1.5x of walk plus encode1 of the same number of changes.
// With --cfg only the wave configuration part runs, see CfgBench.h.

#include "CfgBench.h"
#include "common/SdfBenchCases.h"
#include "sigdb/actions/SdfActionsEngine.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValue.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool WriteFile(const QString &path, quint64 rows, bool withBits, double *seconds)
{
    EncSignalDefinitionList definitions;
    EncSignalDefinition bus;
    bus.SetId(1);
    bus.SetFlags(2);
    bus.SetWidth(32);
    bus.SetBitOffset(0);
    bus.SetName(QStringLiteral("bus"));
    definitions.Add(bus);
    for (int i = 0; withBits && i < 32; ++i) {
        EncSignalDefinition bit;
        bit.SetId(2 + i);
        bit.SetFlags(1);
        bit.SetWidth(1);
        bit.SetBitOffset(32 + i);
        bit.SetName(QStringLiteral("b%1").arg(i));
        definitions.Add(bit);
    }
    SamplesInfo info;
    info.SetNrOfSamples(rows);
    info.SetNrOfCaptures(1);
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    const int batch = 65536;
    std::vector<quint8> data(static_cast<size_t>(batch) * 8);
    std::vector<quint64> samples(static_cast<size_t>(batch));
    QFile::remove(path);
    QElapsedTimer timer;
    timer.start();
    SamplesEncoder encoder;
    encoder.SetFileName(path);
    const int rowSize = withBits ? 8 : 4;
    encoder.SetRowSize(rowSize);
    encoder.SetTimestamped(true);
    encoder.SetSignalDefinitions(&definitions);
    encoder.SetSamplesInfo(&info);
    int result = encoder.Open(false);
    quint32 lfsr = 0xACE1u;
    for (quint64 done = 0; done < rows && result == 0;) {
        const int n = int(qMin<quint64>(rows - done, quint64(batch)));
        for (int r = 0; r < n; ++r) {
            const quint32 value = quint32(done + quint64(r)) * 2654435761u;
            lfsr = (lfsr >> 1) ^ (quint32(-(qint32(lfsr & 1u))) & 0xB400u);
            std::memcpy(&data[size_t(r) * size_t(rowSize)], &value, 4);
            const quint32 bits = (lfsr & 0x1F) == 0 ? ~value : value;  // bits change with ~50 %
            if (withBits)
                std::memcpy(&data[size_t(r) * 8 + 4], &bits, 4);
            samples[size_t(r)] = done + quint64(r);
        }
        result = encoder.WriteSamplesWithTimestamps(data.data(), samples.data(), quint32(n));
        done += quint64(n);
    }
    result |= encoder.Flush();
    result |= encoder.Close(&options);
    *seconds = timer.elapsed() / 1000.0;
    return result == 0;
}

void Report(const char *what, quint64 changes, double seconds)
{
    std::printf("%-8s %12llu changes %8.2f s %10.2f M changes/s\n", what,
                static_cast<unsigned long long>(changes), seconds, changes / seconds / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    // The configuration part measures text widths, which needs the GUI application (offscreen is
    // enough); the actions alone run without one.
    bool cfgOnly = false;
    for (int i = 1; i < argc; ++i)
        cfgOnly = cfgOnly || std::strcmp(argv[i], "--cfg") == 0;
    std::unique_ptr<QCoreApplication> application(cfgOnly ? new QGuiApplication(argc, argv)
                                                          : new QCoreApplication(argc, argv));
    QCoreApplication &app = *application;
    qInstallMessageHandler(SdfBench::QuietMessages);
    const QStringList args = app.arguments();
    const quint64 rows = args.contains(QStringLiteral("--quick")) ? 1000000 : 10000000;
    QTemporaryDir temp;
    const int outAt = args.indexOf(QStringLiteral("--out"));
    const QString folder = outAt > 0 && outAt + 1 < args.size() ? args[outAt + 1] : temp.path();
    const QString path = QDir(folder).filePath(QStringLiteral("actions.sdf"));
    if (args.contains(QStringLiteral("--cfg")))
        return RunCfgBench(folder);

    double seconds = 0;
    const QString busOnly = QDir(folder).filePath(QStringLiteral("bus.sdf"));
    if (!WriteFile(busOnly, rows, false, &seconds)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(busOnly));
        return 1;
    }
    QFile::remove(busOnly);
    Report("encode1", rows, seconds);
    if (!WriteFile(path, rows, true, &seconds)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    Report("encode", rows * 33, seconds);

    {
        SdfFileLocal file(path);
        SignalDataBaseDecoder decoder;
        decoder.Open(&file);
        QElapsedTimer timer;
        timer.start();
        SignalValueRequest request;
        request.signalId = 1;
        const qint64 noLimit = -1;
        quint64 n = 0;
        for (SignalValue *v = decoder.GetValue(&request); v; v = decoder.GetNextValue(&noLimit))
            ++n;
        Report("walk", n, timer.elapsed() / 1000.0);
    }

    auto run = [&](const char *what, quint64 changes, auto action) {
        SdfFileLocal file(path);
        SignalDataBaseDecoder decoder;
        if (decoder.Open(&file) != 0) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return;
        }
        SdfActionsEngine engine(&decoder);
        QElapsedTimer timer;
        timer.start();
        const int result = action(engine);
        Report(what, changes, timer.elapsed() / 1000.0);
        if (result != 0)
            std::fprintf(stderr, "%s failed\n", what);
    };
    run("swap", rows, [](SdfActionsEngine &e) {
        const int source = 1;
        int destination = 0;
        return e.SwapBus(&source, &destination, nullptr);
    });
    run("split", rows, [](SdfActionsEngine &e) {
        const int source = 1;
        QVector<int> destinations;
        return e.SplitBus(&source, &destinations, nullptr);
    });
    run("create", rows, [](SdfActionsEngine &e) {
        QVector<int> sources;
        for (int i = 0; i < 32; ++i)
            sources << 2 + i;
        int destination = 0;
        return e.CreateBus(&sources, &destination, nullptr);
    });
    return 0;
}
