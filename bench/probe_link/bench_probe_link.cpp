// Throughput of the probe link against the simulated probe: upstream sample data through the
// receive threads, the packet dispatcher and a draining sample queue; command packets per
// second downstream; the round trip of one register read.
//
// Usage: bench_probe_link [upstream MiB] [command packets] [register reads]

#include "SimLink.h"

#include "probe/packet/SampleDataQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

namespace {

constexpr int PayloadWords = 509;

void Upstream(double mebibytes)
{
    SimLink link;
    SampleDataQueue queue(SampleDataQueue::DownloadCapacity);
    link.dispatcher->SetSampleQueue(&queue);
    if (link.Open() != 0) {
        std::printf("open failed\n");
        return;
    }
    const quint64 packets = quint64(mebibytes * 1048576.0 / (PayloadWords * 2)) + 1;
    quint64 wrong = 0;
    std::unique_ptr<QThread> consumer(QThread::create([&] {
        quint16 expected = 0;
        for (quint64 n = 0; n < packets; ++n) {
            const PacketType *packet = queue.Front();
            for (int i = 0; i < PayloadWords; ++i, ++expected) {
                if (packet->at(2 + i) != expected)
                    ++wrong;
            }
            queue.Pop();
        }
    }));
    QElapsedTimer clock;
    clock.start();
    consumer->start();
    link.probe->StreamChannel7(packets);
    consumer->wait();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double bytes = double(packets) * PayloadWords * 2;
    std::printf("upstream: %llu packets, %.1f MB of payload in %.3f s: %.1f MB/s (%llu wrong words, %d log lines)\n",
                static_cast<unsigned long long>(packets), bytes / 1e6, seconds, bytes / 1e6 / seconds,
                static_cast<unsigned long long>(wrong), int(link.Logged().size()));
}

void Commands(int count)
{
    SimLink link;
    if (link.Open() != 0)
        return;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        link.mmr->Write(quint8(i), quint16(i));
    while (link.probe->GetStats().outPackets < count)
        QThread::usleep(100);
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("commands: %d MMR Write packets in %.3f s: %.0f packets/s\n", count, seconds, count / seconds);
}

void Reads(int count)
{
    SimLink link;
    if (link.Open() != 0)
        return;
    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        quint16 value = 0;
        if (link.mmr->Read(quint8(i), &value) != 0)
            ++failed;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("register reads: %d in %.3f s: %.1f us per round trip (%d failed)\n", count, seconds,
                seconds * 1e6 / count, failed);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double mebibytes = args.value(1, "2048").toDouble();
    const int commands = args.value(2, "200000").toInt();
    const int reads = args.value(3, "2000").toInt();
    Upstream(mebibytes);
    Commands(commands);
    Reads(reads);
    return 0;
}
