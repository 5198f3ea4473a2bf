// Throughput of the probe link against the simulated probe: upstream sample data through the
// receive threads, the packet dispatcher and a draining sample queue; command packets per
// second downstream; the round trip of one register read; the link bring-up with the debug core,
// over I2C and over a transceiver lane, with the program's own pauses and time limits.
//
// Beside the round trip it times a ring of seven threads, each waking the next, in the same run:
// the hand-overs a read took when it passed through the caller, the four transfer threads, the
// driver's interrupt thread and the packet dispatcher. A read with idle stages now wakes three
// threads (the send stage, the driver's interrupt thread, which reads and records the reply, and
// the caller): the ring shows what the four skipped hand-overs would cost at this load.
//
// Usage: bench_probe_link [upstream MiB] [command packets] [register reads] [bring-ups]

#include "LinkBench.h"

#include "probe/packet/SampleDataQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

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

// The median of the times, in microseconds, and its quartiles and 99th percentile.
struct Spread
{
    explicit Spread(std::vector<qint64> ns)
    {
        std::sort(ns.begin(), ns.end());
        const auto at = [&](double q) { return ns.empty() ? 0.0 : double(ns[size_t(q * double(ns.size() - 1))]) / 1e3; };
        median = at(0.5);
        low = at(0.25);
        high = at(0.75);
        top = at(0.99);
    }
    double median = 0;
    double low = 0;
    double high = 0;
    double top = 0;
};

// The threads of the ring, each waiting for its turn and handing it to the next.
double HandOverRing(int threads, int rounds)
{
    struct Turn
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool mine = false;
    };
    std::vector<Turn> turns(static_cast<size_t>(threads));
    const auto pass = [&](size_t to) {
        {
            const std::lock_guard<std::mutex> lock(turns[to].mutex);
            turns[to].mine = true;
        }
        turns[to].wake.notify_one();
    };
    const auto await = [&](size_t at) {
        std::unique_lock<std::mutex> lock(turns[at].mutex);
        turns[at].wake.wait(lock, [&] { return turns[at].mine; });
        turns[at].mine = false;
    };
    std::vector<std::unique_ptr<QThread>> ring;
    for (size_t t = 1; t < size_t(threads); ++t) {
        ring.emplace_back(QThread::create([&, t] {
            for (int r = 0; r < rounds; ++r) {
                await(t);
                pass((t + 1) % size_t(threads));
            }
        }));
        ring.back()->start();
    }
    std::vector<qint64> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer clock;
        clock.start();
        pass(1 % size_t(threads));
        await(0);
        times.push_back(clock.nsecsElapsed());
    }
    for (auto &thread : ring)
        thread->wait();
    return Spread(times).median;
}

// The median is the figure: on a shared machine a few reads wait for a processor far longer than
// the rest.
void Reads(int count)
{
    SimLink link;
    if (link.Open() != 0)
        return;
    std::vector<qint64> times;
    times.reserve(size_t(count));
    int failed = 0;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < count; ++i) {
        quint16 value = 0;
        QElapsedTimer clock;
        clock.start();
        if (link.mmr->Read(quint8(i), &value) != 0)
            ++failed;
        times.push_back(clock.nsecsElapsed());
    }
    const double seconds = total.nsecsElapsed() / 1e9;
    const Spread spread(std::move(times));
    std::printf("register reads: %d in %.3f s: median %.1f us per round trip (quartiles %.1f / %.1f, 99 %% %.1f, "
                "mean %.1f; %d failed)\n",
                count, seconds, spread.median, spread.low, spread.high, spread.top, seconds * 1e6 / qMax(1, count),
                failed);
    constexpr int RingThreads = 7;
    std::printf("hand-over ring of %d threads, same run: median %.1f us a round\n", RingThreads,
                HandOverRing(RingThreads, qMax(100, count)));
}

// Brings the link up count times on fresh connections; the time of BringUpLink alone.
void BringUps(int count, int linkType)
{
    std::vector<qint64> times;
    quint64 packets = 0;
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        LinkBench b(linkType);
        if (linkType == 1)
            b.equipment.link->SetDownstreamLane(2);
        if (!b.Open()) {
            ++failed;
            continue;
        }
        auto worker = b.Worker();
        worker->SetTiming(CheckIpLinkWorker::Timing());
        b.link.mmr->SetReadTimeoutMs(MMRAccess::ReadTimeoutMs);
        worker->SetDfe(false);
        const quint64 before = b.link.probe->GetStats().outPackets;
        QElapsedTimer clock;
        clock.start();
        if (worker->BringUpLink() != 0)
            ++failed;
        times.push_back(clock.nsecsElapsed());
        packets += b.link.probe->GetStats().outPackets - before;
    }
    const Spread spread(std::move(times));
    std::printf("link bring-up over %s: %d, median %.1f ms (quartiles %.1f / %.1f), %llu command packets each (%d "
                "failed)\n",
                linkType == 1 ? "a transceiver lane" : "I2C", count, spread.median / 1e3, spread.low / 1e3,
                spread.high / 1e3, static_cast<unsigned long long>(packets / quint64(qMax(1, count))), failed);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double mebibytes = args.value(1, "2048").toDouble();
    const int commands = args.value(2, "200000").toInt();
    const int reads = args.value(3, "2000").toInt();
    const int bringUps = args.value(4, "10").toInt();
    Upstream(mebibytes);
    Commands(commands);
    Reads(reads);
    BringUps(bringUps, 0);
    BringUps(bringUps, 1);
    return 0;
}
