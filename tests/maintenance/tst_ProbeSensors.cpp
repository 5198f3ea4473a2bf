// The probe's sensors against the simulated probe: XADC conversions, the board sensor's signed
// byte, and failed readings that are never passed off as values.

#include "SimLink.h"

#include "maintenance/FpgaRevision.h"
#include "maintenance/ProbeSensors.h"
#include "sim/probe/SimI2cMemory.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The XADC behind registers 8 and 10: register 10 reads the value of the XADC register that
// register 8 selects.
void InstallXadc(SimProbe &probe, QMap<int, quint16> values)
{
    probe.SetRegisterReadHook(10, [&probe, values](quint8, quint16) {
        const quint16 control = probe.Registers().Stored(8);
        return (control & 0x0280) == 0x0280 ? values.value(control & 0x7F, 0) : quint16(0);
    });
}

} // namespace

class ProbeSensorsTest : public QObject
{
    Q_OBJECT

private slots:
    void xadc()
    {
        SimLink link;
        QCOMPARE(link.Open(), 0);
        InstallXadc(*link.probe, {{0, 0x9C40}, {1, 0x5550}, {2, 0x8000}, {6, 0x4000}});
        ProbeSensors sensors(link.i2c.get(), link.mmr.get());
        float value = 0;
        QCOMPARE(sensors.FpgaTemperature(&value), 0u);
        QVERIFY(qAbs(value - 34.4519f) < 0.0001f);
        QCOMPARE(sensors.VccInt(&value), 0u);
        QCOMPARE(value, 0.999755859375f);
        QCOMPARE(sensors.VccAux(&value), 0u);
        QCOMPARE(value, 1.5f);
        QCOMPARE(sensors.VccBram(&value), 0u);
        QCOMPARE(value, 0.75f);
        // The XADC access is closed again (the write went before this read).
        quint16 control = 0xFFFF;
        QCOMPARE(link.mmr->Read(8, &control), 0u);
        QCOMPARE(control, quint16(0));

        link.mmr->SetReadTimeoutMs(50);
        link.probe->SetMute(true);
        value = -1;
        QCOMPARE(sensors.VccInt(&value), 0x80020401u);
        QCOMPARE(value, -1.0f);
    }

    void boardTemperature()
    {
        SimLink link;
        QCOMPARE(link.Open(), 0);
        auto sensor = std::make_shared<SimI2cMemory>();
        sensor->Set(0, 0xFB);
        link.probe->AttachI2cDevice(SimI2cBus::AheadOfSwitch, 0x48, sensor);
        ProbeSensors sensors(link.i2c.get(), link.mmr.get());
        int celsius = 0;
        QCOMPARE(sensors.DeviceTemperature(&celsius), 0u);
        QCOMPARE(celsius, -5);

        // No sensor answers: the I2C error, and the value is left alone.
        link.probe->AttachI2cDevice(SimI2cBus::AheadOfSwitch, 0x48, nullptr);
        celsius = 99;
        QCOMPARE(sensors.DeviceTemperature(&celsius), 0x80020801u);
        QCOMPARE(celsius, 99);
    }

    void revisionLine()
    {
        SimLink link;
        QCOMPARE(link.Open(), 0);
        link.probe->SetRegister(255, 0x2307);
        link.probe->SetRegister(251, 0x80AB);
        FpgaRevision revision(link.mmr.get());
        QSignalSpy logs(&revision, qOverload<QString, quint32, bool>(&FpgaRevision::Log));
        QCOMPARE(revision.LogRevision(), QString("Revision : 2.3.7.ab (factory)"));
        QCOMPARE(logs.size(), 1);
        QCOMPARE(logs.at(0).at(1).toUInt(), 0u);
        link.probe->SetRegister(251, 0x0010);
        QCOMPARE(revision.LogRevision(), QString("Revision : 2.3.7.10"));
    }
};

QTEST_GUILESS_MAIN(ProbeSensorsTest)
#include "tst_ProbeSensors.moc"
