// Converts writer-made legacy databases and feeds the same values straight into the per-signal
// encoder, for the conversion's overhead over the encoder alone.
// Usage: legacy_import [signals] [samples] [activity] [blockKiB] [convert|encoder|decode] [folder]
// (one case per process, so that peak memory is the case's own). With a folder the database is
// written there once and later runs convert it as it is (for profiling the conversion alone).
// "decode" walks every signal's lists as the conversion does, without the encoder: the reader's
// own share of the conversion.

#include "common/ProcessMemory.h"
#include "tools/LegacyDatabaseWriter.h"

#include "foundation/messages/VelMsgBox.h"
#include "import/legacy/CWdfDecoder.h"
#include "import/legacy/CWdfSignalList.h"
#include "import/legacy/Wdf2Sdf.h"
#include "sigdb/encode/InputSignalsEncoder.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace W = LegacyDatabaseWriter;

namespace {

W::Signal MakeSignal(int i, quint64 samples, double activity)
{
    const quint32 width = 1 + quint32(i) % 64;
    return W::Signal{QStringLiteral("s%1").arg(i), 64 + quint32(i), width, -1, 1,
                     W::RandomChanges(width, samples, activity, 1000 + quint32(i))};
}

// The same values through the encoder alone, in batches of 4096; seconds spent in it, and the
// CPU seconds (user + system, all threads) in cpuSeconds. Each signal's values are made just
// before they are handed in (as the conversion decodes them), so that memory is the encoder's own;
// the making is not timed and its CPU time is taken off, while the encoder's stages go on
// meanwhile (which favours the encoder). *heldKb: the most the pipeline itself held (batches,
// lists, blocks and levels being built), without the bench's copy of a signal's values.
double EncoderAlone(int count, quint64 samples, double activity, const QString& sdf, quint64* values,
                    double* cpuSeconds, qint64* peakKb, qint64* heldKb)
{
    InputSignalsEncoder encoder;
    EncSignalDefinitionList definitions;
    SamplesInfo info;
    encoder.SetFileName(sdf);
    encoder.SetOption(true);
    qint32 offset = 0;
    for (int i = 0; i < count; ++i) {
        const quint32 width = 1 + quint32(i) % 64;
        EncSignalDefinition d;
        d.SetFlags(width == 1 ? SdfFormat::kFlagBit : SdfFormat::kFlagBus);
        d.SetName(QStringLiteral("s%1").arg(i));
        d.SetWidth(qint32(width));
        d.SetId(definitions.NextSignalId());
        d.SetBitOffset(offset);
        offset += qint32(width);
        definitions.Add(d);
    }
    encoder.SetSignalDefinitions(&definitions);
    encoder.SetSamplesInfo(&info);
    ProcessMemory::ResetPeak();
    const qint64 baseKb = ProcessMemory::StatusKb("VmRSS:");
    const double cpuStart = ProcessMemory::CpuSeconds();
    const double threadStart = ProcessMemory::ThreadCpuSeconds();
    double making = 0;
    qint64 nsecs = 0;
    QElapsedTimer timer;
    timer.start();
    encoder.Open(false);
    std::vector<quint8> bytes;
    std::vector<quint64> times;
    for (int i = 0; i < count; ++i) {
        nsecs += timer.nsecsElapsed();
        const double makeStart = ProcessMemory::ThreadCpuSeconds();
        const W::Signal s = MakeSignal(i, samples, activity);
        const size_t n = (s.width + 7) / 8;
        bytes.resize(s.changes.size() * n);
        times.resize(s.changes.size());
        for (size_t k = 0; k < s.changes.size(); ++k) {
            std::memcpy(bytes.data() + k * n, s.changes[k].value.constData(), n);
            times[k] = s.changes[k].sample;
        }
        making += ProcessMemory::ThreadCpuSeconds() - makeStart;
        timer.restart();
        for (size_t at = 0; at < s.changes.size(); at += 4096) {
            const size_t end = qMin(s.changes.size(), at + 4096);
            encoder.WriteSignalValues(i + 1, bytes.data() + at * n, times.data() + at, quint32(end - at));
        }
        // As the conversion does: the signal is whole.
        encoder.FinishSignal(i + 1);
        *values += s.changes.size();
    }
    encoder.Flush();
    info.SetNrOfSamples(samples);
    info.SetNrOfCaptures(1);
    SdfCloseOptions options;
    options.Clear();
    options.SetNewFileDefaults();
    *heldKb = encoder.PeakHeldBytes() / 1024;
    encoder.Close(&options);
    nsecs += timer.nsecsElapsed();
    *cpuSeconds = ProcessMemory::CpuSeconds() - cpuStart - making;
    std::printf("making the values (not counted): cpu %.2f s; the feeding thread: cpu %.2f s\n", making,
                ProcessMemory::ThreadCpuSeconds() - threadStart - making);
    *peakKb = ProcessMemory::StatusKb("VmHWM:") - baseKb;
    return double(nsecs) / 1e9;
}

// The conversion's walk over the lists of every signal, the values counted; seconds spent.
double DecodeAlone(const QString& folder, quint64* values, double* cpuSeconds)
{
    const double cpuStart = ProcessMemory::CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    CWdfDecoder decoder;
    decoder.SetBlockCacheLimit(Wdf2Sdf::kCachedBlocks);
    if (decoder.Open(folder, true) != 0)
        return 0;
    decoder.SetRawOnly(true);
    const quint64 last = quint64(decoder.Header().SamplesNr) - 1;
    for (const WdfSignal* s : decoder.SignalTable().Order()) {
        decoder.StoreRange(0, last);
        decoder.SelectSignal(s->Id());
        for (CWdfSignalListBase* l = decoder.FindFirst(); l; l = decoder.Next())
            for (CWdfSignalValDecBase* v = l->FirstValue(); v; v = l->NextValue())
                *values += v->Signal() && v->Signal()->Id() == s->Id() ? 1 : 0;
        decoder.CloseDataFiles();
    }
    *cpuSeconds = ProcessMemory::CpuSeconds() - cpuStart;
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    VelMsgBox::SetShowDialogs(false);
    const QStringList args = app.arguments();
    const int count = args.value(1, "500").toInt();
    const quint64 samples = args.value(2, "1000000").toULongLong();
    const double activity = args.value(3, "0.01").toDouble();
    const int blockKiB = args.value(4, "64").toInt();
    const QString mode = args.value(5, "convert");

    QTemporaryDir dir(QDir::currentPath() + "/legacy_bench-XXXXXX");
    if (mode == "encoder") {
        quint64 values = 0;
        double cpu = 0;
        qint64 peakKb = 0;
        qint64 heldKb = 0;
        const double seconds = EncoderAlone(count, samples, activity, dir.filePath("enc.sdf"), &values,
                                            &cpu, &peakKb, &heldKb);
        std::printf("encoder alone: %llu values in %.2f s (cpu %.2f s): %.3g values/s, peak %lld MB above the start"
                    " (pipeline held at most %.1f MB)\n",
                    static_cast<unsigned long long>(values), seconds, cpu, double(values) / seconds,
                    peakKb / 1024, double(heldKb) / 1024.0);
        return 0;
    }
    // Written one signal at a time so that the writer's own memory stays small.
    W::Options o;
    o.blockKiB = blockKiB;
    o.samples = qint64(samples);
    o.seed = 5;
    const QString kept = args.value(6);
    const QString folder = kept.isEmpty() ? dir.filePath("run") : kept;
    const bool written = !kept.isEmpty() && QFile::exists(folder + "/run.hdf");
    quint64 values = 0;
    std::vector<W::Signal> none;
    if (!written)
        W::Write(folder, "run", none, o); // the folder
    QByteArray xml = "<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df67\"><FileFormat BlockSize=\"" +
                     QByteArray::number(blockKiB) + "\"/><Samples Nr=\"" + QByteArray::number(samples) +
                     "\" Captures=\"1\"/><Signals>";
    // A database written before is converted as it is (values/s then reads 0).
    for (int i = 0; i < count && !written; ++i) {
        const W::Signal s = MakeSignal(i, samples, activity);
        values += s.changes.size();
        QFile f(folder + "/" + W::FileName(s, 0));
        f.open(QIODevice::WriteOnly);
        f.write(W::RawFile(s, o));
        xml += "<Signal Marker=\"" + QByteArray::number(s.id) + "\" Name=\"" + s.name.toUtf8() + "\" Width=\"" +
               QByteArray::number(s.width) + "\" Files=\"{" + W::FileName(s, 0).toUtf8() + "}\"/>";
    }
    xml += "</Signals></Cfg>";
    if (!written) {
        QFile h(folder + "/run.hdf");
        h.open(QIODevice::WriteOnly);
        h.write(xml);
        h.close();
    }
    qint64 wdfBytes = 0;
    for (QDirIterator it(folder, {"*.wdf"}, QDir::Files); it.hasNext();)
        wdfBytes += QFileInfo(it.next()).size();
    if (mode == "decode") {
        ProcessMemory::ResetPeak();
        quint64 decoded = 0;
        double cpu = 0;
        const double seconds = DecodeAlone(folder, &decoded, &cpu);
        std::printf("decode alone: %llu values in %.2f s (cpu %.2f s): %.1f MB/s, %.3g values/s, peak %lld MB\n",
                    static_cast<unsigned long long>(decoded), seconds, cpu, double(wdfBytes) / 1e6 / seconds,
                    double(decoded) / seconds, ProcessMemory::StatusKb("VmHWM:") / 1024);
        return 0;
    }

    ProcessMemory::ResetPeak();
    const qint64 baseKb = ProcessMemory::StatusKb("VmRSS:");
    Wdf2Sdf converter;
    converter.SetHdfFile(folder + "/run.hdf");
    converter.SetSdfFile(dir.filePath("run.sdf"));
    const double cpuStart = ProcessMemory::CpuSeconds();
    const double threadStart = ProcessMemory::ThreadCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const qint32 status = converter.Convert();
    const double threadCpu = ProcessMemory::ThreadCpuSeconds() - threadStart;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = ProcessMemory::CpuSeconds() - cpuStart;
    std::printf("signals %d samples %llu activity %g block %d KiB: status %d; the converting thread: cpu %.2f s\n",
                count, static_cast<unsigned long long>(samples), activity, blockKiB, status, threadCpu);
    std::printf("  .wdf %.1f MB in %.2f s (cpu %.2f s): %.1f MB/s, %.3g values/s, peak %lld MB (before %lld MB)\n",
                double(wdfBytes) / 1e6, seconds, cpu, double(wdfBytes) / 1e6 / seconds, double(values) / seconds,
                ProcessMemory::StatusKb("VmHWM:") / 1024, baseKb / 1024);
    return status == 0 ? 0 : 1;
}
