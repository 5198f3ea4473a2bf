// Converts writer-made legacy databases and feeds the same values straight into the per-signal
// encoder, for the conversion's overhead over the encoder alone.
// Usage: legacy_import [signals] [samples] [activity] [blockKiB] [convert|encoder] [folder]
// (one case per process, so that peak memory is the case's own). With a folder the database is
// written there once and later runs convert it as it is (for profiling the conversion alone).

#include "common/ProcessMemory.h"
#include "tools/LegacyDatabaseWriter.h"

#include "foundation/VelMsgBox.h"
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
// CPU seconds (user + system, all threads) in cpuSeconds.
double EncoderAlone(int count, quint64 samples, double activity, const QString& sdf, quint64* values,
                    double* cpuSeconds)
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
    // The values are made first, so that only the encoder is timed (its stages run beside).
    std::vector<W::Signal> all;
    for (int i = 0; i < count; ++i)
        all.push_back(MakeSignal(i, samples, activity));
    const double cpuStart = ProcessMemory::CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    encoder.Open(false);
    std::vector<quint8> bytes;
    std::vector<quint64> times;
    for (int i = 0; i < count; ++i) {
        const W::Signal& s = all[size_t(i)];
        const int n = int((s.width + 7) / 8);
        for (size_t at = 0; at < s.changes.size(); at += 4096) {
            const size_t end = qMin(s.changes.size(), at + 4096);
            bytes.resize((end - at) * size_t(n));
            times.resize(end - at);
            for (size_t k = at; k < end; ++k) {
                std::memcpy(bytes.data() + (k - at) * size_t(n), s.changes[k].value.constData(), size_t(n));
                times[k - at] = s.changes[k].sample;
            }
            encoder.WriteSignalValues(i + 1, bytes.data(), times.data(), quint32(end - at));
        }
        *values += s.changes.size();
    }
    encoder.Flush();
    info.SetNrOfSamples(samples);
    info.SetNrOfCaptures(1);
    SdfCloseOptions options;
    options.Clear();
    options.SetNewFileDefaults();
    encoder.Close(&options);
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
        const double seconds = EncoderAlone(count, samples, activity, dir.filePath("enc.sdf"), &values, &cpu);
        std::printf("encoder alone: %llu values in %.2f s (cpu %.2f s): %.3g values/s, peak %lld MB\n",
                    static_cast<unsigned long long>(values), seconds, cpu, double(values) / seconds,
                    ProcessMemory::StatusKb("VmHWM:") / 1024);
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

    ProcessMemory::ResetPeak();
    const qint64 baseKb = ProcessMemory::StatusKb("VmRSS:");
    Wdf2Sdf converter;
    converter.SetHdfFile(folder + "/run.hdf");
    converter.SetSdfFile(dir.filePath("run.sdf"));
    const double cpuStart = ProcessMemory::CpuSeconds();
    QElapsedTimer timer;
    timer.start();
    const qint32 status = converter.Convert();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double cpu = ProcessMemory::CpuSeconds() - cpuStart;
    std::printf("signals %d samples %llu activity %g block %d KiB: status %d\n", count,
                static_cast<unsigned long long>(samples), activity, blockKiB, status);
    std::printf("  .wdf %.1f MB in %.2f s (cpu %.2f s): %.1f MB/s, %.3g values/s, peak %lld MB (before %lld MB)\n",
                double(wdfBytes) / 1e6, seconds, cpu, double(wdfBytes) / 1e6 / seconds, double(values) / seconds,
                ProcessMemory::StatusKb("VmHWM:") / 1024, baseKb / 1024);
    return status == 0 ? 0 : 1;
}
