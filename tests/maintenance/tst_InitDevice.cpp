// Probe initialisation against the simulated probe: the register settings, the I2C reset packet,
// read-back failures and a silent probe.

#include "SimLink.h"

#include "maintenance/InitDevice.h"

#include <QtTest>

// Runs InitDevice over an opened SimLink and reads the result back from the simulated probe's
// registers, its recorded packets and the Log signal. Registers, hooks and muting are set after
// the link is open and before Init, so they act on the initialisation alone. The failure cases
// rely on its order, register 1, then 11, then 254: a value preset in a later register shows that
// its step was not reached.
class InitDeviceTest : public QObject
{
    Q_OBJECT

private slots:
    void registers_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("disableShort");
        QTest::addColumn<bool>("isProbe");
        QTest::addColumn<int>("register1");
        // Register 1 holds size - 1 from bit 9 up, and bit 8 for a probe: 63 << 9 = 0x7E00, plus
        // 0x0100 gives 0x7F00.
        QTest::newRow("64, probe") << 64 << false << true << 0x7F00;
        // Turning short packets off adds bit 15: 0x7F00 becomes 0xFF00.
        QTest::newRow("64, short packets off") << 64 << true << true << 0xFF00;
        QTest::newRow("size 0 as size 1") << 0 << false << true << 0x0100;
        QTest::newRow("size 1") << 1 << false << true << 0x0100;
        // 64 << 9 = 0x8000, so this size reaches the bit that otherwise turns short packets off.
        QTest::newRow("65 is cut to 16 bits") << 65 << false << true << 0x8100;
        QTest::newRow("not a probe") << 64 << false << false << 0x7E00;
    }
    void registers()
    {
        QFETCH(int, size);
        QFETCH(bool, disableShort);
        QFETCH(bool, isProbe);
        QFETCH(int, register1);
        SimLink link;
        QCOMPARE(link.Open(), 0);
        // The low byte is filled with ones, so any bit lost by the initialisation shows.
        link.probe->SetRegister(1, 0x00FF & ~0x0100);
        link.probe->SetRecording(true);
        InitDevice init(link.mmr.get(), link.intf.get());
        QSignalSpy logs(&init, &InitDevice::Log);
        QCOMPARE(init.Init(size, disableShort, isProbe), 0u);
        QVERIFY(logs.isEmpty());
        QCOMPARE(link.probe->Register(1) & 0xFF00, register1);
        // Bits the initialisation does not own are kept.
        QCOMPARE(link.probe->Register(1) & 0x00FF, 0x00FF & ~0x0100);
        QCOMPARE(link.probe->Register(12) & 0x0004, 0x0004);
        QCOMPARE(link.probe->Register(11), quint16(249));
        QCOMPARE(link.probe->Register(254), quint16(3));
        // The I2C reset: one packet holding I2C Repeat (A, B) and I2C Reset.
        bool reset = false;
        // The payload words stand at indexes 2 and 3. Each recorded packet must have at least
        // three words, as at() does not allow an index past the end.
        for (const auto &packet : link.probe->TakeOutPackets()) {
            if (packet.words.at(2) == 0x2282) {
                QCOMPARE(packet.check.payloadWords, 2);
                QCOMPARE(packet.words.at(3), quint16(0x2300));
                reset = true;
            }
        }
        // The comparisons in the loop run only for a matching packet; the flag catches the case
        // where none was sent.
        QVERIFY(reset);
    }

    // A register that does not keep what was written fails its step; the later steps do not run.
    void readBackMismatch_data()
    {
        QTest::addColumn<int>("reg");
        QTest::addColumn<quint32>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("register 1") << 1 << 0x80020202u << "Failed to set the packet size.\nMessage id : 0x80020202";
        QTest::newRow("register 11") << 11 << 0x80020203u
                                     << "I2C clock frequency configuration failed.\nMessage id : 0x80020203";
        QTest::newRow("register 254") << 254 << 0x80020204u
                                      << "Failed to enable system error messages.\nMessage id : 0x80020204";
    }
    void readBackMismatch()
    {
        QFETCH(int, reg);
        QFETCH(quint32, status);
        QFETCH(QString, text);
        SimLink link;
        QCOMPARE(link.Open(), 0);
        // The hook flips two bits on each read, so the value read back cannot equal the one
        // written.
        link.probe->SetRegisterReadHook(quint8(reg), [](quint8, quint16 stored) { return quint16(stored ^ 0x4200); });
        link.probe->SetRegister(254, 0x1234);
        InitDevice init(link.mmr.get(), link.intf.get());
        QSignalSpy logs(&init, &InitDevice::Log);
        QCOMPARE(init.Init(64, false, true), status);
        QCOMPARE(logs.size(), 1);
        QCOMPARE(logs.at(0).at(0).toString(), text);
        QCOMPARE(logs.at(0).at(1).toUInt(), 2u);
        // Register 254 is written by its own step, so the preset value can be expected only when
        // an earlier one failed.
        if (reg != 254)
            QCOMPARE(link.probe->Register(254), quint16(0x1234));
    }

    // No answer to the read of register 1: the time-out, unlogged, and registers 11 and 254 untouched.
    void silentProbe()
    {
        SimLink link;
        QCOMPARE(link.Open(), 0);
        link.probe->SetRegister(11, 0x0011);
        link.probe->SetRegister(254, 0x0254);
        link.mmr->SetReadTimeoutMs(100);
        link.probe->SetMute(true);
        InitDevice init(link.mmr.get(), link.intf.get());
        QSignalSpy logs(&init, &InitDevice::Log);
        // The code of the failed read itself, not one of the step codes 0x80020202 to 0x80020204.
        QCOMPARE(init.Init(64, false, true), 0x80020401u);
        QVERIFY(logs.isEmpty());
        QCOMPARE(link.probe->Register(11), quint16(0x0011));
        QCOMPARE(link.probe->Register(254), quint16(0x0254));
    }
};

// No widgets are involved, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(InitDeviceTest)
#include "tst_InitDevice.moc"
