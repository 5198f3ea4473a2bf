// Register paths above the probe link against the simulated probe: transceiver (MGT Burst) round
// trips, the oscillator's recall and programming, and the parameter block read of a connection.
//
// Usage: bench_probe_access [MGT transfers] [parameter reads]

#include "maintenance/InitDevice.h"
#include "probe/access/MMRAccess.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/connection/SPIFlashParameters.h"
#include "probe/device/Oscillator.h"
#include "probe/mgt/MGTMaster.h"
#include "probe/usb/Driver.h"
#include "sim/bus/SimBench.h"
#include "sim/bus/SimBus.h"
#include "sim/probe/SimMgtBurst.h"
#include "sim/probe/SimProbeEquipment.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// Runs the real access classes against a simulated probe in this process, so the times are those
// of the software path and the simulation, not of hardware. The simulated bus is installed before
// the probe interface is created, then the probe is opened and initialised, and only then do the
// three measurements run on that one connection.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int transfers = argc > 1 ? atoi(argv[1]) : 20000;
    const int reads = argc > 2 ? atoi(argv[2]) : 10;

    auto bus = std::make_shared<SimBus>();
    const SimProbeEquipment devices = SimProbeEquipment::Equip(bus->AddProbe(SimBus::MultiDeviceProductId, 7));
    // Answers with one byte per word received, so the four-word frame below should bring back four
    // bytes.
    devices.mgt->SetTarget([](int, const QVector<quint16> &words) { return QVector<quint8>(words.size(), 0x5A); });
    SimBench::Install(bus);
    {
        // The block destroys the interface before the simulated bus is uninstalled.
        ProbeIntf intf;
        if (intf.GetDriver()->Open(7) != 0) {
            std::printf("open failed\n");
            return 1;
        }
        InitDevice init(intf.GetMMRAccess(), intf.GetPacketIntf());
        if (init.Init(64, false, true) != 0) {
            std::printf("init failed\n");
            return 1;
        }

        QElapsedTimer clock;
        clock.start();
        const quint32 osc = intf.GetOscillator()->Init();
        std::printf("oscillator recall + 125 MHz: %lld ms (status 0x%08x)\n", clock.elapsed(), osc);

        // The first flag is set on the first word only, the second on the last only.
        const QList<MgtWord> frame{MgtWord(true, false, 1), MgtWord(false, false, 2), MgtWord(false, false, 3),
                                   MgtWord(false, true, 4)};
        QList<quint8> received;
        int failures = 0;
        clock.restart();
        for (int i = 0; i < transfers; ++i) {
            // A transfer counts as failed on a nonzero status or on any reply length other than 4;
            // the bytes themselves are not compared.
            if (intf.GetMGTMaster()->TransferOnLink(0, frame, &received, false) != 0 || received.size() != 4)
                ++failures;
        }
        // 20,000 transfers in 0.5 s would print as 40000/s and 25.0 us each.
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("MGT 4-byte round trips: %d in %.3f s = %.0f/s, %.1f us each, %d failed\n", transfers, seconds,
                    transfers / seconds, seconds * 1e6 / transfers, failures);

        SPIFlashParameters parameters(intf.GetSPIFlash(), intf.GetMMRAccess());
        clock.restart();
        int bad = 0;
        // Adds 1 for each nonzero status, whatever its value, so bad is a number of reads.
        for (int i = 0; i < reads; ++i)
            bad += parameters.Read() != 0;
        std::printf("parameter block read (1024-byte flash read + register 250 stream): %.1f ms each, %d failed\n",
                    double(clock.elapsed()) / reads, bad);
        intf.GetDriver()->Close();
    }
    SimBench::Uninstall();
    return 0;
}
