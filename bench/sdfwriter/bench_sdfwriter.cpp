// Times the writer's hot paths: the compact integer codec (every time offset and index value goes
// through it) and appending blocks from several threads at once through the file writer.
//   bench_sdfwriter [folder for the temporary file]   (default: the system's temporary folder)

#include "sigdb/write/BlockRecord.h"
#include "sigdb/format/CompactInt.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/format/SamplesInfo.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "sigdb/write/SdfFileWriter.h"
#include "sigdb/format/SdfFormat.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Encodes a fixed pseudo-random sequence into one packed buffer, then decodes it from the start,
// so both loops handle the same values and the nanoseconds are means per value.
void benchCodec()
{
    constexpr int Count = 1 << 22;
    std::vector<quint64> values(Count);
    // The state must start nonzero: the xor and shift steps below would turn zero into zero
    // forever. A fixed start also gives each run the same input.
    quint64 x = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < Count; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Mostly small time offsets, as in real blocks, with some long ones.
        values[size_t(i)] = (i % 8 == 0) ? (x & SdfFormat::kSampleMask) : (x & 0xFFF);
    }
    // Room for the longest encoding of each value, so the timed loop needs no bounds check or
    // reallocation.
    std::vector<quint8> out(size_t(Count) * CompactInt::kMaxEncodedSize);
    QElapsedTimer timer;
    timer.start();
    size_t used = 0;
    for (quint64 v : values)
        used += size_t(CompactInt::EncodeValue(v, 8, out.data() + used));
    const double encodeNs = double(timer.nsecsElapsed()) / Count;

    timer.restart();
    // Encoded values have no separators, so each decode must return its length to find the next
    // one. The sum is printed as the check value, which keeps the decoding from being optimised
    // away.
    size_t pos = 0;
    quint64 sum = 0;
    for (int i = 0; i < Count; ++i) {
        quint64 v = 0;
        pos += size_t(CompactInt::DecodeValue(out.data() + pos, qint64(used - pos), 8, &v));
        sum += v;
    }
    const double decodeNs = double(timer.nsecsElapsed()) / Count;
    std::printf("compact integer: encode %.1f ns, decode %.1f ns per value (%.2f bytes each, check %llx)\n",
                encodeNs, decodeNs, double(used) / Count, static_cast<unsigned long long>(sum));
}

// Several threads append to one shared writer, each under its own signal id; closing the file is
// timed separately.
void benchBlocks(const QString &folder)
{
    constexpr int Threads = 4;
    constexpr int BlocksPerThread = 2000;
    constexpr int BlockBytes = 16 * 1024;
    EncSignalDefinitionList list;
    for (int id = 1; id <= Threads; ++id) {
        EncSignalDefinition d;
        d.SetId(id);
        d.SetFlags(SdfFormat::kFlagBus);
        d.SetWidth(32);
        list.Add(d);
    }
    SamplesInfo info;
    info.SetNrOfSamples(1000000);
    info.SetNrOfCaptures(1);
    const QByteArray payload(BlockBytes, '\x5A');
    // Declared after the list and info it points to, so it is destroyed before them.
    SdfFileWriter writer;
    writer.SetFileName(QDir(folder).filePath("bench.sdf"));
    writer.SetSignalDefinitions(&list);
    writer.SetSamplesInfo(&info);
    if (writer.Open(false) != 0) {
        std::fprintf(stderr, "cannot create the file in %s\n", qPrintable(folder));
        return;
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            for (int b = 0; b < BlocksPerThread; ++b) {
                BlockRecord r;
                r.bytes = reinterpret_cast<const quint8 *>(payload.constData());
                r.length = payload.size();
                // Thread 0 writes for id 1, thread 3 for id 4, matching the ids added above.
                r.definition = list.Find(t + 1);
                // Blocks of one signal follow on without overlap: block 0 starts at sample 0,
                // block 1 at 4096.
                r.startSample = quint64(b) * 4096;
                r.nrOfEntries = 4096;
                writer.WriteBlock(r);
            }
        });
    }
    // All threads must be done before the time is read and the writer finished.
    for (auto &th : threads)
        th.join();
    const double blocksMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    SdfCloseOptions options;
    options.SetNewFileDefaults();
    const int result = writer.Finish(options);
    const double closeMs = timer.nsecsElapsed() / 1e6;
    // 4 threads x 2000 blocks x 16384 bytes is 125 MiB of payload.
    const double mb = double(Threads) * BlocksPerThread * BlockBytes / (1024.0 * 1024.0);
    std::printf("file writer: %d blocks of %d bytes from %d threads in %.1f ms (%.0f MiB/s), close %.1f ms%s\n",
                Threads * BlocksPerThread, BlockBytes, Threads, blocksMs, mb / (blocksMs / 1000.0), closeMs,
                result == 0 ? "" : " (FAILED)");
}

} // namespace

int main(int argc, char *argv[])
{
    benchCodec();
    // The folder and the file in it are removed when dir goes out of scope, after benchBlocks has
    // destroyed its writer.
    QTemporaryDir dir(argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).filePath("sdfbench-XXXXXX")
                               : QDir::temp().filePath("sdfbench-XXXXXX"));
    benchBlocks(dir.path());
    return 0;
}
