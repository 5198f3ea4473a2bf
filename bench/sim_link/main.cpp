// sim_link: how fast the simulated probe moves data through the USB host layer.
//
//   sim_link [--packets N]
//
// upstream   channel-7 payload MB/s: one thread takes the 4-byte interrupts and hands each one to a
//            second thread that reads the announced transfer, as the driver does (N packets,
//            default 200000, i.e. about 200 MB of payload);
// commands   OUT packets per second, one packet of MMR writes per bulk transfer;
// round trip mean time of one register read: command out, interrupt, reply transfer in.

#include "sim/bus/SimBus.h"
#include "sim/bus/SimPacket.h"
#include "sim/probe/SimProbe.h"
#include "sim/bus/SimUsbHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QStringList>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

QByteArray commandPacket(const QVector<quint16> &payload, int sequence)
{
    QVector<quint16> words(SimPacket::Words, 0);
    std::copy(payload.begin(), payload.end(), words.begin() + SimPacket::FirstPayloadWord);
    SimPacket::Seal(words.data(), 0, int(payload.size()),
                    sequence == 0 ? SimPacket::ResyncFlag : quint16(sequence % 2048));
    return SimPacket::ToBytes(words);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    quint64 packets = 200000;
    const QStringList args = app.arguments();
    const int at = args.indexOf("--packets");
    if (at > 0 && at + 1 < args.size())
        packets = args[at + 1].toULongLong();

    auto bus = std::make_shared<SimBus>();
    auto probe = bus->AddProbe(SimBus::MultiDeviceProductId, 7);
    SimUsbHost usb(bus);
    if (usb.Open(0) != 0)
        return 1;

    // Upstream.
    {
        probe->StreamChannel7(packets);
        QSemaphore notified;
        quint64 bytes = 0;
        QElapsedTimer timer;
        timer.start();
        std::thread interrupts([&] {
            quint8 irq[4];
            quint64 announced = 0;
            while (announced < packets) {
                int length = 4;
                if (!usb.Transfer(UsbHost::InterruptIn, irq, &length))
                    break;
                announced += irq[0] | irq[1] << 8;
                notified.release();
            }
        });
        std::vector<quint8> buffer(65536);
        quint64 received = 0;
        while (received < packets) {
            notified.acquire();
            int length = int(buffer.size());
            if (!usb.Transfer(UsbHost::BulkIn, buffer.data(), &length))
                break;
            received += quint64(length / SimPacket::Bytes);
            bytes += quint64(length / SimPacket::Bytes) * SimPacket::MaxPayloadWords * 2;
        }
        interrupts.join();
        const double s = timer.nsecsElapsed() / 1e9;
        std::printf("upstream    %llu packets, %.1f MB payload in %.3f s: %.0f MB/s\n",
                    static_cast<unsigned long long>(received), bytes / 1e6, s, bytes / 1e6 / s);
    }

    // Commands.
    {
        QVector<quint16> writes;
        for (int i = 0; i < 254; ++i)
            writes << quint16(0x1100 | (i & 0xFF)) << quint16(i);
        const int count = 100000;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            QByteArray p = commandPacket(writes, 64 + i);
            int length = int(p.size());
            usb.Transfer(UsbHost::BulkOut, reinterpret_cast<quint8 *>(p.data()), &length);
        }
        const double s = timer.nsecsElapsed() / 1e9;
        std::printf("commands    %d packets of 254 MMR writes in %.3f s: %.0f packets/s\n", count, s,
                    count / s);
    }

    // Round trip.
    {
        const int count = 20000;
        std::vector<quint8> buffer(65536);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            QByteArray p = commandPacket({quint16(0x1900 | (i & 0xFF))}, 100064 + i);
            int length = int(p.size());
            usb.Transfer(UsbHost::BulkOut, reinterpret_cast<quint8 *>(p.data()), &length);
            quint8 irq[4];
            length = 4;
            usb.Transfer(UsbHost::InterruptIn, irq, &length);
            length = int(buffer.size());
            usb.Transfer(UsbHost::BulkIn, buffer.data(), &length);
        }
        const double us = timer.nsecsElapsed() / 1e3 / count;
        std::printf("round trip  %d register reads: %.2f us each\n", count, us);
    }
    const SimProbe::Stats st = probe->GetStats();
    std::printf("checks      %d sequence, %d header, %d sum errors\n", st.sequenceErrors,
                st.headerErrors, st.sumErrors);
    return 0;
}
