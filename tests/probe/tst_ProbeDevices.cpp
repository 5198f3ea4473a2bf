// The probe's oscillator and fan against the simulated probe's devices: factory recall and crystal,
// divider search and the bytes written, the bounded recall, the fan's register fields and the
// tachometer text.

#include "SimLink.h"

#include "probe/device/Fan.h"
#include "probe/device/Oscillator.h"
#include "sim/probe/SimFan.h"
#include "sim/probe/SimOscillator.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

// Drives the oscillator and the fan over a simulated link, then checks both the returned codes and
// what the simulated probe holds. The oscillator tests that use the link build a fresh Bench, so
// no register state passes from one test or data row to the next. The order within them matters:
// open the link, recall the factory settings that yield the crystal frequency, then set a
// frequency. The fan tests put a simulated fan on the same kind of link and check its control
// register and tachometer text.
class ProbeDevicesTest : public QObject
{
    Q_OBJECT

private:
    // Member order matters: sim and osc are built from link, so link has to be declared first, and
    // it is destroyed last.
    struct Bench
    {
        SimLink link;
        std::shared_ptr<SimOscillator> sim = SimOscillator::Install(link.probe);
        Oscillator osc{link.i2c.get()};
        QStringList logged;

        Bench()
        {
            QObject::connect(&osc, qOverload<QString, quint32, bool>(&Oscillator::Log),
                             [this](const QString &t, quint32, bool) { logged.append(t); });
            osc.SetSettleMs(0);
        }
    };

private slots:
    // Qt Test runs this before the other tests and skips them if it fails. A factory multiplier of
    // 0 would leave no crystal frequency to derive.
    void initTestCase() { QVERIFY(SimOscillator::FactoryRFreq() != 0); }

    void recallDerivesCrystalAndInitSets125()
    {
        Bench b;
        QCOMPARE(b.link.Open(), 0);
        QCOMPARE(b.osc.SetFrequency("125"), Oscillator::ReadFailed); // no crystal yet: nothing sent
        QCOMPARE(b.sim->DividerWrites(), 0);

        QCOMPARE(b.osc.Init(), 0u);
        QVERIFY(std::abs(b.osc.CrystalFrequency() - SimOscillator::CrystalMHz) < 1e-6);
        // 125 MHz x 11 x 4 = 5500 MHz. The registers hold these dividers as code 7 (11 - 4) and 3
        // (4 - 1).
        QCOMPARE(b.osc.DcoFrequency(), 5500.0);
        QCOMPARE(int(b.sim->HsDivCode()), 7);
        QCOMPARE(int(b.sim->N1Minus1()), 3);
        // The multiplier is fixed point with 28 fractional bits, and the cast cuts the rest off
        // instead of rounding. That is why the output frequency is compared within a tolerance.
        QCOMPARE(b.sim->RFreq(), quint64(5500.0 / b.osc.CrystalFrequency() * double(1ull << 28)));
        QVERIFY(std::abs(b.sim->OutputMHz() - 125.0) < 1e-6);
        QVERIFY(std::abs(b.osc.FrequencyText().toDouble() - 125.0) < 1e-6);
        QCOMPARE(b.sim->Register(137), quint8(0x00)); // DCO released again

        // The probe's clock meter sees the new output: selector 2, kHz over two registers.
        QCOMPARE(b.link.mmr->Write(SimOscillator::ClockMeterHigh, 2 << 12, 0xF000), 0u);
        quint16 low = 0;
        quint16 high = 0;
        QCOMPARE(b.link.mmr->Read(SimOscillator::ClockMeterLow, &low), 0u);
        QCOMPARE(b.link.mmr->Read(SimOscillator::ClockMeterHigh, &high), 0u);
        // 125000 is 0x1E848: 0xE848 in the low register and 1 in the low four bits of the high
        // one. The mask drops the selector, which shares that register.
        QCOMPARE(quint32(low) | (quint32(high & 0xF) << 16), 125000u);
    }

    void dividerSearch_data()
    {
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<int>("hsDivCode");
        QTest::addColumn<int>("n1Minus1");
        QTest::newRow("125") << "125" << 7 << 3;
        // 100 MHz x 9 x 6 = 5400 MHz, with 9 stored as code 5 and 6 as 5.
        QTest::newRow("100") << "100" << 5 << 5;
        // 11 x 4 x 156.25 is past the DCO range: the search goes on with 9 at the same N1.
        QTest::newRow("156.25") << "156.25" << 5 << 3;
    }

    void dividerSearch()
    {
        QFETCH(QString, mhz);
        QFETCH(int, hsDivCode);
        QFETCH(int, n1Minus1);
        Bench b;
        QCOMPARE(b.link.Open(), 0);
        // Recall alone makes SetFrequency usable. Init would also set 125 MHz, which would hide a
        // SetFrequency that does nothing in the first row.
        QCOMPARE(b.osc.RecallFactory(), 0u);
        QCOMPARE(b.osc.SetFrequency(mhz), 0u);
        QCOMPARE(int(b.sim->HsDivCode()), hsDivCode);
        QCOMPARE(int(b.sim->N1Minus1()), n1Minus1);
        QVERIFY(std::abs(b.sim->OutputMHz() - mhz.toDouble()) < 1e-5);
    }

    void frequencyWithoutDividersWritesNothing_data()
    {
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<QString>("line");
        QTest::newRow("too high") << "1500" << "Failed to configure oscillator for 1500MHz";
        QTest::newRow("too low") << "3" << "Failed to configure oscillator for 3MHz";
        // Text that is no number is taken as 0, hence 0MHz in the message.
        QTest::newRow("not a number") << "fast" << "Failed to configure oscillator for 0MHz";
    }

    void frequencyWithoutDividersWritesNothing()
    {
        QFETCH(QString, mhz);
        QFETCH(QString, line);
        Bench b;
        QCOMPARE(b.link.Open(), 0);
        QCOMPARE(b.osc.RecallFactory(), 0u);
        // Counted after the recall, so that the comparison covers SetFrequency alone.
        const int writes = b.sim->DividerWrites();
        QCOMPARE(b.osc.SetFrequency(mhz), Oscillator::NoDividers);
        QCOMPARE(b.logged, QStringList{line});
        QCOMPARE(b.sim->DividerWrites(), writes);
        QVERIFY(std::abs(b.sim->OutputMHz() - SimOscillator::FactoryMHz) < 1e-6);
    }

    void recallFailures()
    {
        {
            // The recall bit never clears: bounded, not a hang.
            Bench b;
            QCOMPARE(b.link.Open(), 0);
            b.sim->SetRecallStuck(true);
            b.osc.SetRecallTimeoutMs(50);
            QElapsedTimer clock;
            clock.start();
            // A recall that starts but never finishes has its own code, distinct from the one for
            // a device that refuses the access (next block).
            QCOMPARE(b.osc.Init(), Oscillator::RecallPollFailed);
            QVERIFY(clock.elapsed() < 2000);
            QVERIFY(!b.osc.HasCrystal());
        }
        {
            Bench b;
            QCOMPARE(b.link.Open(), 0);
            b.sim->SetNack(true);
            QCOMPARE(b.osc.Init(), Oscillator::RecallFailed);
        }
        {
            // A multiplier of 0 would make the crystal infinite.
            Bench b;
            QCOMPARE(b.link.Open(), 0);
            b.sim->SetFactoryRFreq(0);
            QCOMPARE(b.osc.RecallFactory(), Oscillator::ReadFailed);
            QVERIFY(!b.osc.HasCrystal());
            QCOMPARE(b.osc.SetFrequency("125"), Oscillator::ReadFailed);
        }
    }

    void registerCodes()
    {
        // HsDiv is coded in the top three bits. N1 - 1 is split over two bytes: 1 in the low five
        // bits and 2 in the next top two give 1 x 4 + 2 = 6, so N1 is 7. The remaining 38 bits are
        // the multiplier.
        const quint8 bytes[6] = {quint8((4 << 5) | 1), quint8((2 << 6) | 0x3F), 0x12, 0x34, 0x56, 0x78};
        const OscillatorRegisters r = OscillatorRegisters::Decode(bytes);
        QCOMPARE(int(r.HsDiv), 4); // code 4 reads as 4
        QCOMPARE(int(r.N1), 7);
        QCOMPARE(r.RFreq, 0x3F12345678ull);
        // The code is the divider minus 4. The dividers 8 and 10 have no code and give 0, which is
        // also the code for 4, so the result alone does not tell them apart.
        const struct { quint8 hsDiv; quint8 code; } codes[] = {{4, 0}, {5, 1}, {6, 2}, {7, 3}, {8, 0}, {9, 5}, {10, 0}, {11, 7}};
        for (const auto &c : codes)
            QCOMPARE(OscillatorRegisters::HsDivCode(c.hsDiv), c.code);
        quint8 out[6];
        r.Encode(out);
        // Not the bytes decoded above: the first was 0x81, but code 4 was read as divider 4, which
        // encodes as 0.
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 6), QByteArray("\x01\xbf\x12\x34\x56\x78", 6));
    }

    void fanRegisterFields()
    {
        SimLink link;
        SimFan::Install(link.probe);
        Fan fan(link.mmr.get());
        QCOMPARE(link.Open(), 0);
        // Bit 15 belongs to neither the duty cycle nor the mode, so it must survive each write
        // below.
        link.probe->SetRegister(Fan::ControlRegister, 0x8000);
        // Writes are not answered: a read behind them sees what the probe holds.
        const auto control = [&link] {
            quint16 value = 0;
            // A failed read yields a value that matches none of the expected ones.
            return link.mmr->Read(Fan::ControlRegister, &value) == 0 ? value : quint16(0xDEAD);
        };
        // The field rises linearly from 44 (0x02C) at 0 percent to 2816 (0xB00) at 100, so 50
        // gives 44 + 1386 = 1430 (0x596). 50 comes last because the later checks expect its field
        // to be still in place.
        const struct { quint8 percent; quint16 field; } duty[] = {{100, 0xB00}, {0, 0x02C}, {50, 0x596}};
        for (const auto &d : duty) {
            QCOMPARE(fan.SetDutyCycle(d.percent), 0u);
            QCOMPARE(control(), quint16(0x8000 | d.field));
        }
        QCOMPARE(fan.SetDutyCycle(101), Fan::Refused);
        QCOMPARE(control(), quint16(0x8596));

        // Going from 0x7000 to 0x6000 and 0x5000 needs bits cleared, so the mode must be replaced,
        // not merely or-ed in. A mode of 200 gives the same bits as 3.
        const struct { quint8 mode; quint16 bits; } modes[] = {{0, 0x1000}, {1, 0x7000}, {2, 0x6000}, {3, 0x5000}, {200, 0x5000}};
        for (const auto &m : modes) {
            QCOMPARE(fan.SetMode(m.mode), 0u);
            QCOMPARE(control(), quint16(0x8000 | m.bits | 0x596));
        }
    }

    void fanTachometer()
    {
        SimLink link;
        auto sim = SimFan::Install(link.probe);
        Fan fan(link.mmr.get());
        QCOMPARE(link.Open(), 0);
        QString text = "stale";
        // The speed is the count x 15 with dots between groups of three digits, and a count of 0
        // gives an empty text. The result is kept to 16 bits: 5000 x 15 = 75000 shows as 75000 -
        // 65536 = 9464.
        const struct { int count; const char *text; } counts[] = {{100, "1.500"}, {4, "60"}, {0, ""}, {67, "1.005"}, {5000, "9.464"}};
        for (const auto &c : counts) {
            sim->OverrideCount(c.count);
            QCOMPARE(fan.TachText(&text), 0u);
            QCOMPARE(text, QString(c.text));
        }
        // The count follows the mode: static on runs at full speed, static off stands.
        sim->OverrideCount(-1);
        QCOMPARE(fan.SetMode(1), 0u);
        QCOMPARE(fan.TachText(&text), 0u);
        QCOMPARE(text, Fan::GroupDigits(SimFan::FullSpeedCount * 15));
        QCOMPARE(fan.SetMode(2), 0u);
        QCOMPARE(fan.TachText(&text), 0u);
        QCOMPARE(text, QString());

        link.mmr->SetReadTimeoutMs(50);
        link.probe->SetMute(true);
        // Filled again so that the last check proves the text is emptied on a time-out too, not
        // left at an old speed.
        text = "stale";
        QCOMPARE(fan.TachText(&text), MMRAccess::ReadTimedOut);
        QCOMPARE(text, QString());
    }
};

// The Q_OBJECT class is defined in a source file, so its moc output must be included here for the
// test to link.
QTEST_GUILESS_MAIN(ProbeDevicesTest)
#include "tst_ProbeDevices.moc"
