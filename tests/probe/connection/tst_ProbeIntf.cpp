// One probe connection's aggregate: its pieces work together on the simulated probe, two exist at
// once (the shared table's temporary one reads new probes' parameters), replies reach their waiting
// senders whatever the reply workers' threads are doing, teardown never hangs, and sample packets
// reach the receiver in order.

#include "ConnectionBench.h"

#include "maintenance/flash/SPIFlash.h"
#include "maintenance/flash/SPIMaster.h"
#include "maintenance/flash/SPIMasterWorker.h"
#include "probe/access/I2CMasterWorker.h"
#include "probe/access/MMRAccessReadWorker.h"
#include "probe/access/I2CMaster.h"
#include "probe/device/Fan.h"
#include "probe/connection/ProbeParameterReader.h"
#include "probe/mgt/MGTMaster.h"
#include "probe/mgt/MGTMasterWorker.h"
#include "probe/transport/MessageDispatcher.h"
#include "probe/transport/MessageDispatcherWorker.h"
#include "probe/packet/SampleDataQueue.h"
#include "probe/usb/DevicesSharedMemory.h"
#include "sim/probe/SimMgtBurst.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

// Keeps the threads of the objects busy in a call of their event loop until it goes.
class HeldThreads
{
public:
    HeldThreads() = default;
    HeldThreads(const HeldThreads &) = delete;
    HeldThreads &operator=(const HeldThreads &) = delete;
    ~HeldThreads()
    {
        m_release.release(m_count);
        m_done.acquire(m_count);
    }

    void Hold(QObject *object)
    {
        ++m_count;
        QMetaObject::invokeMethod(object, [this] {
            m_busy.release();
            m_release.acquire();
            m_done.release();
        });
    }
    bool AllHeld() { return m_busy.tryAcquire(m_count, Waits::ReplyMs); }

private:
    int m_count = 0;
    QSemaphore m_busy;
    QSemaphore m_release;
    QSemaphore m_done;
};

class ProbeIntfTest : public QObject
{
    Q_OBJECT

private slots:
    void piecesWorkTogether_data()
    {
        QTest::addColumn<bool>("workersBusy");
        QTest::newRow("reply workers idle") << false;
        // Each reply is recorded and its sender woken on the dispatcher's thread: nothing waits
        // for the threads of the message dispatcher and the reply workers.
        QTest::newRow("reply workers' threads busy") << true;
    }

    void piecesWorkTogether()
    {
        QFETCH(bool, workersBusy);
        ConnectionBench b;
        ProbeIntf *intf = b.intf.get();
        QSignalSpy messages(intf, &ProbeIntf::Message);
        QCOMPARE(b.Open(7), 0u);
        HeldThreads held;
        if (workersBusy) {
            for (QObject *worker : QList<QObject *>{intf->GetMessageDispatcher()->Worker(),
                                                    intf->GetMMRAccess()->GetWorker(), intf->GetI2CMaster()->GetWorker(),
                                                    intf->GetMGTMaster()->GetWorker(), intf->GetSPIMaster()->GetWorker()})
                held.Hold(worker);
            QVERIFY(held.AllHeld());
        }
        quint16 value = 0;
        QCOMPARE(intf->GetMMRAccess()->Write(100, 0x1234), 0u);
        QCOMPARE(intf->GetMMRAccess()->Read(100, &value), 0u);
        QCOMPARE(value, quint16(0x1234));
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), Waits::ReplyMs); // the read's reply, forwarded
        QCOMPARE(intf->GetOscillator()->Init(), 0u);
        QCOMPARE(int(b.Devices(7).oscillator->HsDivCode()), 7);
        b.Devices(7).mgt->SetTarget([](int, const QVector<quint16> &) { return QVector<quint8>{0x42}; });
        QList<quint8> received;
        QCOMPARE(intf->GetMGTMaster()->TransferOnLink(0, {MgtWord(true, true, 1)}, &received, false), 0u);
        QCOMPARE(received, QList<quint8>{0x42});
        QString tach;
        QCOMPARE(intf->GetFan()->TachText(&tach), 0u);
        QByteArray area;
        QCOMPARE(intf->GetSPIFlash()->GetParameters(&area, 1024, 0xFF0000, true), 0);
        QCOMPARE(area.left(26), SimParameterBlock::MakeBlock(SimParameterBlock::Fields()));

        // The getters hand out the same objects for the whole life.
        QCOMPARE(intf->GetMMRAccess(), intf->GetMMRAccess());
        QVERIFY(intf->GetI2CMaster() && intf->GetSPIMaster() && intf->GetMessageDispatcher() && intf->GetPacketIntf());
    }

    void temporaryInterfaceReadsNewProbes()
    {
        ConnectionBench b({{SimBus::MultiDeviceProductId, 3}, {SimBus::MultiDeviceProductId, 5},
                           {SimBus::MultiDeviceProductId, 7}});
        SimParameterBlock::Fields f;
        f.name = "PORTFIVE";
        f.lanes = 2;
        f.maxLineRate = 6250;
        f.sequence = 5;
        b.Devices(5).parameters->SetBlock(SimParameterBlock::MakeBlock(f));
        QCOMPARE(b.Open(7), 0u);

        const QString key = QString("tst_ProbeIntf_%1").arg(QCoreApplication::applicationPid());
        DevicesSharedMemory table(key, key + "_sem");
        table.SetParameterReader(&ProbeParameterReader::Read);
        QList<ProbeUsbDevice> devices = b.intf->GetDriver()->Devices();
        devices.removeLast(); // the main connection's own probe on 7 stays out
        table.Refresh(devices);
        const QList<DeviceInfo> entries = table.Entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).DeviceId, 3);
        QCOMPARE(entries.at(0).Serial, QString("0047112611300042"));
        QCOMPARE(entries.at(0).Name, QString("VLXP4-01"));
        QCOMPARE(int(entries.at(0).NrOfLanes), 4);
        QCOMPARE(entries.at(0).MaxLineRate, 10312);
        QCOMPARE(entries.at(1).DeviceId, 5);
        QCOMPARE(entries.at(1).Serial, QString("0047112611300005"));
        QCOMPARE(entries.at(1).Name, QString("PORTFIVE"));
        QCOMPARE(int(entries.at(1).NrOfLanes), 2);
        QCOMPARE(entries.at(1).MaxLineRate, 6250);

        // The temporary connections came and went; the main one still answers.
        quint16 value = 0;
        QCOMPARE(b.intf->GetMMRAccess()->Write(21, 0xBEEF), 0u);
        QCOMPARE(b.intf->GetMMRAccess()->Read(21, &value), 0u);
        QCOMPARE(value, quint16(0xBEEF));
        QCOMPARE(b.intf->GetDriver()->DeviceId(), 7);
    }

    void unreadableProbeIsListedWithoutParameters()
    {
        ConnectionBench b({{SimBus::MultiDeviceProductId, 3}});
        b.Devices(3).parameters->SetNoLastFlag(true);
        DeviceInfo info;
        QVERIFY(!ProbeParameterReader::Read(3, &info));
        QVERIFY(info.Serial.isEmpty());
        QCOMPARE(b.Devices(3).parameters->Captures(), ProbeParameterReader::Attempts);
    }

    void teardownWithoutDevice()
    {
        SimBench::Uninstall();
        QElapsedTimer clock;
        clock.start();
        {
            ProbeIntf intf;
            QVERIFY(!intf.GetDriver()->IsOpen());
        }
        QVERIFY(clock.elapsed() < 3000);
    }

    void samplePacketsReachReceiver()
    {
        ConnectionBench b;
        SampleDataQueue queue;
        b.intf->SetSampleDataReceiver(&queue);
        QCOMPARE(b.Open(7), 0u);
        b.SimOn(7)->StreamChannel7(40);
        quint16 expected = 0;
        for (int i = 0; i < 40; ++i) {
            PacketType *packet = queue.Front();
            QVERIFY(packet);
            QCOMPARE(packet->at(2), expected); // the first payload word of each packet counts on
            expected = quint16(expected + 509);
            queue.Pop();
        }
    }
};

QTEST_MAIN(ProbeIntfTest)
#include "tst_ProbeIntf.moc"
