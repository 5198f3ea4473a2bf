// sim_capture: how fast the simulated capture side makes data.
//
//   sim_capture [--megabytes N]
//
// feed     sealed channel-7 packets from SimBlockStream (the feed of capture download benchmarks):
//          payload MB/s for 1, 4 and 64 words a sample and blocks of 256 and 8192 rows, about N MB
//          each (default 400);
// capture  samples per second of one capture unit finding its trigger and storing a segment of
//          8192 rows, with and without storage qualification.

#include "sim/core/SimBitWriter.h"
#include "sim/probe/SimBlockStream.h"
#include "sim/probe/SimCaptureUnits.h"
#include "sim/bus/SimPacket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

void Feed(int words, int rows, quint64 megabytes)
{
    QVector<quint16> block(rows * words);
    for (int i = 0; i < block.size(); ++i)
        block[i] = quint16(i * 2654435761u >> 7);
    const quint64 blocks = std::max<quint64>(1, megabytes * 1000000 / (quint64(rows) * quint64(words) * 2));
    SimBlockStream s;
    s.Start(words, [&](quint64 index, SimBlockStream::Block *b) {
        if (index >= blocks)
            return false;
        b->rows = block.constData();
        b->rowCount = rows;
        return true;
    });
    quint16 packet[SimPacket::Words];
    quint64 payload = 0;
    quint16 sequence = SimPacket::ResyncFlag;
    QElapsedTimer t;
    t.start();
    for (int n; (n = s.NextPacket(packet, sequence)) > 0;) {
        payload += quint64(n) * 2;
        sequence = quint16((sequence & 0x7FF) + 1) % 2048;
    }
    const double sec = double(t.nsecsElapsed()) / 1e9;
    std::printf("feed     W %2d R %4d: %8.1f MB/s payload, %6.2f M rows/s (%.0f MB)\n", words, rows,
                double(payload) / 1e6 / sec, double(blocks) * rows / 1e6 / sec, double(payload) / 1e6);
}

void Capture(bool qualification)
{
    SimCaptureGeometry g;
    SimCaptureGeometry::Unit u;
    u.fifoDepth = 8192;
    u.triggerWidth = 16;
    u.dataWidth = 64;
    u.storageQualification = qualification;
    u.triggerUnits = qualification ? 2 : 1;
    u.groups = {{SimCaptureGeometry::Signal{16, true, true}, SimCaptureGeometry::Signal{48, false, true}}};
    g.units << u;
    g.Complete();
    SimCaptureUnits units(g);
    // Trigger on 0xFFFF (symbol 1 in every bit), qualification on bit 0 == 0: AND parts only.
    SimBitWriter shift;
    const int tu = u.triggerUnits;
    for (int b = 0; b < 16; ++b)
        shift.Put(1, 3);
    if (tu == 2)
        for (int b = 0; b < 16; ++b)
            shift.Put(b == 0 ? 0 : 7, 3);
    shift.Put(0, 3 * tu * 16); // logic modes and operators
    shift.Put(0, 2 * tu);      // polarities
    for (int i = 0; i < tu; ++i)
        shift.Put(1, 2);      // final mode: AND part alone
    shift.Put(0, tu == 2 ? 1 : 0);
    QByteArray shifts[16], memory[16];
    shifts[0] = shift.Bytes();
    memory[0] = SimCaptureUnits::MemoryControl(g.units[0], 8192, 4096, 1);
    const quint8 run[8] = {0x02};
    QElapsedTimer t;
    t.start();
    units.LoadCtrl(run, shifts, memory);
    units.RunToEnd();
    const double sec = double(t.nsecsElapsed()) / 1e9;
    const SimCaptureUnits::Capture c = units.Captured(0);
    const quint64 scanned = c.segments.isEmpty() ? 0 : c.segments[0].samples.last() + 1;
    std::printf("capture  %s: %8.2f M samples/s (%llu samples scanned, %d rows stored)\n",
                qualification ? "qualified" : "plain    ", double(scanned) / 1e6 / sec,
                static_cast<unsigned long long>(scanned), c.segments.isEmpty() ? 0 : c.segments[0].rows.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    quint64 megabytes = 400;
    const QStringList args = app.arguments();
    const int at = args.indexOf("--megabytes");
    if (at > 0 && at + 1 < args.size())
        megabytes = args[at + 1].toULongLong();
    for (int words : {1, 4, 64})
        for (int rows : {256, 8192})
            Feed(words, rows, megabytes);
    Capture(false);
    Capture(true);
    return 0;
}
