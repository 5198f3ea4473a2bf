// capture_download: how fast a capture goes from the probe into its database.
//
//   capture_download [--quick] [--stages] [--only e2e|conv] [--words W]... [--rows R]... [--threads T]...
//                    [--density P]... [--mb M] [--repeat N]
//
// For each combination of words per sample (default 1 4 16 64), block rows (256 8192), encoder
// threads (1 8) and change density in percent (1 100):
//   end to end  the simulated probe streams the unit's blocks in channel-7 packets through the USB
//               transport and packet dispatch into the sample queue; the download worker converts
//               them and the encoder writes the file. Time runs from the end of capture to the
//               end of encoding.
//   conversion  the same packets, made beforehand, handed to the block conversion one by one on
//               one thread, encoder included.
// MB/s counts sample bytes (rows x words x 2); rows/s the sample rows. M (default 64) is the sample
// data per run in MB. Each run's file is read back: a lost or reordered block (wrong count, or a
// block whose first row is not the one sent) fails the program, and is then removed, so that no run
// removes the file of the run before it inside its clock. --stages adds, under each line, the
// CPU time and sleeps of every thread of the end-to-end run by thread name, when the first and the
// last sample packet reached the queue and how often it was found empty or full; --only runs one of the
// two (for a profiler), the other's columns stay 0. --repeat N runs every combination N times, round
// after round through all of them, and prints at the end each combination's median run (the
// median of the conversion runs in the conversion columns; --stages shows the median end-to-end
// run) and the lowest and highest end-to-end MB/s: the simulated link's pace swings from one run
// to the next with the machine's scheduling, more than the thread counts differ.

#include "common/ThreadCpu.h"

#include "capture/control/CaptureMemoryMap.h"
#include "capture/download/BlocksToSamples.h"
#include "capture/download/SystemGetData.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/packet/SampleDataQueue.h"
#include "probe/usb/Driver.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBProbe.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBUpstream.h"
#include "project/CfgDBWaveViewer.h"
#include "sigdb/encode/EncoderThreadCount.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalValue.h"
#include "sim/bus/SimBench.h"
#include "sim/probe/SimBlockStream.h"
#include "sim/bus/SimBus.h"
#include "sim/bus/SimPacket.h"
#include "sim/probe/SimProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Word k of row i: a value that changes about every 1 / density rows, the same every time.
quint16 Value(quint64 row, int word, double density)
{
    const quint64 epoch = density >= 1.0 ? row : quint64(double(row + quint64(word) * 37) * density);
    quint64 x = epoch * 0x9E3779B97F4A7C15ull + quint64(word + 1) * 0xC2B2AE3D27D4EB4Full;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    return quint16(x);
}

// The unit's blocks, made before the clock starts, so that the simulated probe hands them out as
// fast as a real one: what is timed is the program, not the making of the data.
struct Rows
{
    Rows(int w, int r, quint64 b, double d) : words(w), rowsPerBlock(r), blocks(b), density(d)
    {
        data.resize(size_t(blocks) * size_t(rowsPerBlock) * size_t(words));
        size_t i = 0;
        for (quint64 row = 0; row < blocks * quint64(rowsPerBlock); ++row)
            for (int k = 0; k < words; ++k)
                data[i++] = Value(row, k, density);
    }
    SimBlockStream::BlockSource Source()
    {
        return [this](quint64 i, SimBlockStream::Block *b) {
            if (i >= blocks)
                return false;
            b->rows = data.data() + size_t(i) * size_t(rowsPerBlock) * size_t(words);
            b->rowCount = rowsPerBlock;
            return true;
        };
    }

    int words = 1;
    int rowsPerBlock = 256;
    quint64 blocks = 0;
    double density = 0.01;
    std::vector<quint16> data;
};

// A one-unit project whose data group is 2 x words byte-wide probes.
struct Project
{
    CfgDBProbesDictionary dictionary;
    CfgDBCoreInsertion core;
    CfgDBDesignDebugging debugging;

    Project(int words, int rows, quint64 segments)
    {
        core.SetProbesDictionary(&dictionary);
        debugging.SetProbesDictionary(&dictionary);
        core.LinkSettings()->Upstream()->SetEnableMGT(0, true);
        core.CaptureUnits()->AddCaptureUnit(true);
        CfgDBCaptureUnit *unit = core.CaptureUnits()->CaptureUnit(0);
        unit->SetFifoDepth(1024);
        for (int i = 0; i < 2 * words; ++i) {
            CfgDBProbe p(QStringLiteral("b%1").arg(i), i, 8);
            dictionary.AddProbe(p);
            auto *s = new CfgDBCaptureUnitSignal;
            s->SetProbe(dictionary.Probe(i));
            s->SetData(true);
            unit->DataGroup(0)->AppendSignal(s);
        }
        debugging.Synchronize(core.CaptureUnits());
        CfgDBCaptureSettings *s = debugging.CaptureUnitSettings(0)->CaptureSettings();
        s->SetTransferMode(0);
        s->SetSamplesPerSegmentBurst(quint64(rows));
        s->SetNumberOfSegments(segments);
        s->SetTriggerPosition(0);
    }
    CfgDBWaveViewer *Viewer()
    {
        CfgDBCaptureUnitSettings *e = debugging.CaptureUnitSettings(0);
        return e->DataGroups()->DataGroupSettings(e->DataGroup())->WaveViewer();
    }
};

// Reads the file back: the row count and the first row of every block (word 0's low byte, and the
// last word's high byte).
bool Verify(const QString &file, const Rows &rows)
{
    SdfFileLocal sdf(file);
    SignalDataBaseDecoder decoder;
    if (decoder.Open(&sdf) != 0) {
        std::printf("FAIL: %s cannot be read\n", qPrintable(file));
        return false;
    }
    const quint64 total = rows.blocks * quint64(rows.rowsPerBlock);
    if (decoder.GetSamplesInfo()->GetNrOfSamples() != total) {
        std::printf("FAIL: %llu rows, %llu sent\n", static_cast<unsigned long long>(decoder.GetSamplesInfo()->GetNrOfSamples()),
                    static_cast<unsigned long long>(total));
        return false;
    }
    const quint64 step = qMax<quint64>(1, rows.blocks / 512);
    for (quint64 b = 0; b < rows.blocks; b += step) {
        const quint64 sample = b * quint64(rows.rowsPerBlock);
        const quint32 ids[2] = {1, quint32(2 * rows.words)};
        const quint8 want[2] = {quint8(Value(sample, 0, rows.density)),
                                quint8(Value(sample, rows.words - 1, rows.density) >> 8)};
        for (int i = 0; i < 2; ++i) {
            SignalValueRequest r;
            r.signalId = ids[i];
            r.sample = sample;
            SignalValue *v = decoder.GetValue(&r);
            if (!v || v->GetData(0)[0] != want[i]) {
                std::printf("FAIL: block %llu is not the block sent there\n", static_cast<unsigned long long>(b));
                return false;
            }
        }
    }
    return true;
}

// Removes a run's file once it was checked. The download replaces the file of the unit's last
// capture, and removing a large one takes tens of milliseconds (a file of a 64 MB capture at full
// change rate, ~35 ms): left in place, every run would pay, inside its clock, for the file of the
// run before it, whose size depends on that run's density.
void Discard(const QString &file)
{
    QFile::remove(file);
}

struct Figures
{
    double seconds = 0;
    bool ok = false;
    ThreadCpu::Snapshot stages;
    // From the start: the first sample packet queued, the last one queued.
    double firstPacketMs = 0;
    double lastPacketMs = 0;
    // Polls of the queue while the stream ran: how many found it empty, how many found it full.
    quint64 polls = 0;
    quint64 emptyPolls = 0;
    quint64 fullPolls = 0;
};

Figures EndToEnd(int words, int rowsPerBlock, quint64 blocks, double density, const QString &folder)
{
    Figures f;
    auto bus = std::make_shared<SimBus>();
    std::shared_ptr<SimProbe> probe = bus->AddProbe(SimBus::MultiDeviceProductId, 7);
    SimBench::Install(bus);
    Rows rows(words, rowsPerBlock, blocks, density);
    SimBlockStream stream;
    SimBlockStream::Faults faults;
    probe->SetChannel7Source([&stream](quint16 *payload) { return stream.NextPayload(payload); });
    probe->SetRegisterWriteHook(64, [&](quint8, quint16, quint16 value) {
        if (value & 0x0010) {
            stream.Start(words, rows.Source(), faults);
            probe->KickUpstream();
        }
    });
    {
        Project project(words, rowsPerBlock, blocks);
        ProbeIntf intf;
        if (intf.GetDriver()->Open(7) != 0) {
            std::printf("FAIL: the simulated probe did not open\n");
            SimBench::Uninstall();
            return f;
        }
        SystemGetData download(&project.core, &project.debugging, intf.GetMMRAccess());
        intf.SetSampleDataReceiver(download.GetSampleQueue());
        bool done = false;
        bool ok = false;
        QObject::connect(&download, &SystemGetData::SdfEncodingDone, [&](uint, bool good) {
            done = true;
            ok = good;
        });
        QStringList logs;
        QObject::connect(&download, qOverload<QString, uint, bool>(&SystemGetData::Log),
                         [&](const QString &t, uint, bool) { logs << t; });
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), folder);
        AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QStringLiteral("e2e"));
        QEventLoop loop;
        QObject::connect(&download, &SystemGetData::SdfEncodingDone, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        const ThreadCpu::Snapshot before = ThreadCpu::Take();
        QElapsedTimer timer;
        timer.start();
        // Watches the queue's count on a thread of its own (a 0.1 ms poll) for when the stream
        // began and ended.
        const SampleDataQueue *queue = download.GetSampleQueue();
        const quint64 pushedBefore = queue->Pushed();
        std::atomic<bool> watching{true};
        std::unique_ptr<QThread> watcher(QThread::create([&] {
            quint64 last = pushedBefore;
            while (watching.load()) {
                const quint64 now = queue->Pushed();
                if (last != pushedBefore) {
                    const quint64 waiting = queue->Waiting();
                    ++f.polls;
                    f.emptyPolls += waiting == 0 ? 1 : 0;
                    f.fullPolls += waiting >= quint64(queue->Size()) - 32 ? 1 : 0;
                }
                if (now != last) {
                    const double ms = double(timer.nsecsElapsed()) / 1e6;
                    if (last == pushedBefore)
                        f.firstPacketMs = ms;
                    f.lastPacketMs = ms;
                    last = now;
                }
                QThread::usleep(100);
            }
        }));
        watcher->start();
        download.EndOfCapture(0, quint32(blocks));
        if (!done)
            loop.exec();
        f.seconds = double(timer.nsecsElapsed()) / 1e9;
        watching = false;
        watcher->wait();
        f.stages = ThreadCpu::Difference(before, ThreadCpu::Take());
        f.ok = ok && logs.isEmpty() && Verify(project.Viewer()->SdfFile(), rows);
        Discard(project.Viewer()->SdfFile());
        if (!logs.isEmpty())
            std::printf("FAIL: %s\n", qPrintable(logs.join(QLatin1Char('\n'))));
        intf.SetSampleDataReceiver(nullptr);
        intf.GetDriver()->Close();
    }
    SimBench::Uninstall();
    return f;
}

Figures ConversionAlone(int words, int rowsPerBlock, quint64 blocks, double density, const QString &folder)
{
    Figures f;
    Rows rows(words, rowsPerBlock, blocks, density);
    SimBlockStream stream;
    stream.Start(words, rows.Source());
    std::vector<PacketType> packets;
    for (;;) {
        PacketType p(PacketWords, 0);
        if (stream.NextPacket(p.data(), 0) == 0)
            break;
        packets.push_back(p);
    }
    Project project(words, rowsPerBlock, blocks);
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Path"), folder);
    AppRuntimeSettings::instance()->setValue(QStringLiteral("Project/Name"), QStringLiteral("conv"));
    BlocksToSamples conv;
    CfgDBCaptureUnitSettings *e = project.debugging.CaptureUnitSettings(0);
    conv.SetCaptureUnit(0);
    conv.SetCaptureSettings(e->CaptureSettings());
    conv.SetSampleWords(words);
    conv.SetDataGroup(project.core.CaptureUnits()->CaptureUnit(0)->DataGroup(0));
    conv.SetWaveViewer(project.Viewer());
    conv.SetBlockRows(rowsPerBlock);
    conv.SetNrOfCaptures(blocks);
    conv.SetTriggerPosition(0);
    bool ok = false;
    QObject::connect(&conv, &BlocksToSamples::SdfEncodingDone, [&](uint, bool good) { ok = good; });
    QElapsedTimer timer;
    timer.start();
    conv.Open();
    conv.SetExpectedSamples(blocks * quint64(rowsPerBlock));
    quint32 status = 0;
    for (const PacketType &p : packets)
        status |= conv.Packet_DDR3(&p);
    conv.Finish(false);
    f.seconds = double(timer.nsecsElapsed()) / 1e9;
    f.ok = ok && status == 0 && Verify(project.Viewer()->SdfFile(), rows);
    Discard(project.Viewer()->SdfFile());
    return f;
}

QList<int> Ints(const QStringList &args, const QString &name, const QList<int> &defaults)
{
    QList<int> out;
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args.at(i) == name)
            out << args.at(i + 1).toInt();
    return out.isEmpty() ? defaults : out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    const bool stages = args.contains(QStringLiteral("--stages"));
    const QString only = args.value(args.indexOf(QStringLiteral("--only")) + 1);
    const bool runE2e = !args.contains(QStringLiteral("--only")) || only == QLatin1String("e2e");
    const bool runConv = !args.contains(QStringLiteral("--only")) || only == QLatin1String("conv");
    const QList<int> wordsList = Ints(args, QStringLiteral("--words"), quick ? QList<int>{4} : QList<int>{1, 4, 16, 64});
    const QList<int> rowsList = Ints(args, QStringLiteral("--rows"), {256, 8192});
    const QList<int> threadsList = Ints(args, QStringLiteral("--threads"), quick ? QList<int>{8} : QList<int>{1, 8});
    const QList<int> densityList = Ints(args, QStringLiteral("--density"), quick ? QList<int>{1} : QList<int>{1, 100});
    const int mb = Ints(args, QStringLiteral("--mb"), {quick ? 16 : 64}).first();

    const int repeat = qMax(1, Ints(args, QStringLiteral("--repeat"), {1}).first());

    struct Config
    {
        int words, rows, threads, density;
        std::vector<Figures> e, c;  // one per round
    };
    std::vector<Config> configs;
    for (int words : wordsList)
        for (int rows : rowsList)
            for (int threads : threadsList)
                for (int density : densityList)
                    configs.push_back(Config{words, rows, threads, density, {}, {}});

    QTemporaryDir dir;
    bool allOk = true;
    std::printf("%5s %5s %7s %7s | %12s %12s | %12s %12s%s\n", "words", "R", "threads", "density", "e2e MB/s",
                "e2e rows/s", "conv MB/s", "conv rows/s", repeat > 1 ? " | e2e MB/s lowest-highest" : "");
    const auto rate = [](double amount, double seconds) { return seconds > 0 ? amount / seconds : 0.0; };
    // The median of a configuration's runs by their time.
    const auto median = [](std::vector<Figures> runs) {
        std::sort(runs.begin(), runs.end(), [](const Figures &a, const Figures &b) { return a.seconds < b.seconds; });
        return runs[runs.size() / 2];
    };
    const auto print = [&](const Config &config, const Figures &e, const Figures &c) {
        const quint64 rowBytes = quint64(config.words) * 2;
        const quint64 blocks = qMax<quint64>(1, quint64(mb) * 1024 * 1024 / rowBytes / quint64(config.rows));
        const double totalRows = double(blocks) * config.rows;
        const double totalMb = totalRows * double(rowBytes) / (1024.0 * 1024.0);
        QString spread;
        if (repeat > 1) {
            double lowest = 0, highest = 0;
            for (const Figures &run : config.e) {
                const double r = rate(totalMb, run.seconds);
                lowest = lowest == 0 ? r : qMin(lowest, r);
                highest = qMax(highest, r);
            }
            spread = QStringLiteral(" | %1-%2").arg(lowest, 0, 'f', 1).arg(highest, 0, 'f', 1);
        }
        bool ok = true;
        for (size_t i = 0; i < config.e.size(); ++i)
            ok = ok && config.e[i].ok && config.c[i].ok;
        std::printf("%5d %5d %7d %6d%% | %12.1f %12.0f | %12.1f %12.0f%s%s\n", config.words, config.rows,
                    config.threads, config.density, rate(totalMb, e.seconds), rate(totalRows, e.seconds),
                    rate(totalMb, c.seconds), rate(totalRows, c.seconds), qPrintable(spread), ok ? "" : "  FAILED");
        if (stages) {
            double cpu = 0;
            for (auto it = e.stages.constBegin(); it != e.stages.constEnd(); ++it) {
                std::printf("        %-28s %8.1f ms CPU %8lld sleeps\n", qPrintable(it.key()),
                            it.value().cpuSeconds * 1e3, static_cast<long long>(it.value().sleeps));
                cpu += it.value().cpuSeconds;
            }
            std::printf("        %-28s %8.1f ms CPU in %.1f ms\n", "all", cpu * 1e3, e.seconds * 1e3);
            std::printf("        first packet queued after %.1f ms, last after %.1f ms; the queue was "
                        "empty at %.0f %%, (nearly) full at %.0f %% of %llu looks\n",
                        e.firstPacketMs, e.lastPacketMs, rate(100.0 * double(e.emptyPolls), double(e.polls)),
                        rate(100.0 * double(e.fullPolls), double(e.polls)), static_cast<unsigned long long>(e.polls));
        }
        std::fflush(stdout);
    };
    // Round after round through every configuration: a slow spell of the machine (or of the
    // simulated link, whose pace swings from run to run) falls on all of them alike.
    for (int round = 0; round < repeat; ++round) {
        for (Config &config : configs) {
            SetEncoderThreadCount(config.threads);
            const quint64 rowBytes = quint64(config.words) * 2;
            const quint64 blocks = qMax<quint64>(1, quint64(mb) * 1024 * 1024 / rowBytes / quint64(config.rows));
            Figures e;
            Figures c;
            e.ok = c.ok = true;
            if (runE2e)
                e = EndToEnd(config.words, config.rows, blocks, config.density / 100.0, dir.path());
            if (runConv)
                c = ConversionAlone(config.words, config.rows, blocks, config.density / 100.0, dir.path());
            allOk = allOk && e.ok && c.ok;
            config.e.push_back(e);
            config.c.push_back(c);
            if (repeat == 1)
                print(config, e, c);
        }
    }
    if (repeat > 1) {
        for (const Config &config : configs)
            print(config, median(config.e), median(config.c));
    }
    SetEncoderThreadCount(0);
    return allOk ? 0 : 1;
}
