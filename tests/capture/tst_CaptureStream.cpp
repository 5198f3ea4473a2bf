/*
 * Checks the bit stream that IPCaptureCtrl builds from a project's trigger conditions, and the
 * register frames that carry it to the core. The first tests need no link: they set up a project,
 * call BuildStream() and compare the result field by field or as hex. The later ones open a
 * simulated probe with a frame recorder, a simulated core or nothing behind it. The last test
 * closes the loop, as the simulated core must decode the fields that went into the project.
 */
#include "../probe/SimLink.h"
#include "CaptureTestProject.h"
#include "capture/IPCaptureCtrl.h"
#include "capture/IPDummyRegCtrl.h"
#include "capture/IPDummyRegStat.h"
#include "capture/IPStatus.h"
#include "CoreFrameRecorder.h"
#include "sim/core/SimCaptureConfig.h"
#include "sim/core/SimCaptureGeometry.h"
#include "sim/core/SimDebugCore.h"

#include <QtTest>

namespace {

// Reads fields back from a stream, least significant bit first across bytes.
class BitReader
{
public:
    explicit BitReader(const QByteArray &bytes) : m_bytes(bytes) {}
    // The position carries over from call to call, so fields have to be taken in stream order,
    // unwanted ones included. The caller must stay within the stream's length and within 64 bits.
    // Bytes 87 02 give 7, 0, 2, 1 for four calls of Take(3); the third spans both bytes.
    quint64 Take(int n)
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i, ++m_pos)
            if ((quint8(m_bytes.at(m_pos / 8)) >> (m_pos % 8)) & 1u)
                v |= quint64(1) << i;
        return v;
    }
    int Pos() const { return m_pos; }

private:
    QByteArray m_bytes;
    int m_pos = 0;
};

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data fills the rows for
// the test named before the suffix.
class TestCaptureStream : public QObject
{
    Q_OBJECT

private slots:
    void patternOfEdgesAndDontCares();
    void rangeConditionGivesComparatorSymbols();
    void signalWithoutConditionIsDontCare();
    void extFieldsWithThreeUnits();
    void chunksOfAtMost252Bytes_data();
    void chunksOfAtMost252Bytes();
    void dummyRegisterFramesOnChannel4();
    void failedChunkStopsTheWrite();
    void fixturesDecodeInTheSimulatedCore_data();
    void fixturesDecodeInTheSimulatedCore();
};

void TestCaptureStream::patternOfEdgesAndDontCares()
{
    CaptureTestProject p(1, {4});
    p.Unit(0)->SetTriggerUnitType(0);
    // The text has its highest bit first while the stream starts at bit 0, so the symbols come out
    // reversed. The fields take 12 + 4 + 8 + 2 + 2 = 28 bits, padded to four bytes; the final mode
    // starts at bit 26, which makes the last byte 04.
    p.Condition(0, 0, false, 0, "1R0X");
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    ctrl.SetCaptureUnit(0);
    // Pattern 7,0,2,1; logic mode and operators 0; polarity 00; final mode 01 (AND part only).
    QCOMPARE(ctrl.BuildStream().toHex(), QByteArray("87020004"));
}

void TestCaptureStream::rangeConditionGivesComparatorSymbols()
{
    CaptureTestProject p(1, {4});
    p.Unit(0)->SetTriggerUnitType(1);
    // In a range, one symbol carries a bit of both bounds: 2 for a 1 in the first value plus 4 for
    // a 1 in the second. From bit 0 up the pairs are 1/1, 0/1, 1/0 and 0/0, hence 6, 4, 2, 0.
    p.Condition(0, 0, false, 6, "0101", "0011");
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    ctrl.SetCaptureUnit(0);
    BitReader r(ctrl.BuildStream());
    QList<quint64> symbols;
    for (int i = 0; i < 4; ++i)
        symbols << r.Take(3);
    QCOMPARE(symbols, (QList<quint64>{6, 4, 2, 0}));
    QCOMPARE(r.Take(4), quint64(0));      // logic mode
    QCOMPARE(r.Take(8), quint64(0xAA));   // operator code 2 per bit
    QCOMPARE(r.Take(2), quint64(0));      // polarity
    QCOMPARE(r.Take(1), quint64(0));      // range joins the AND part
    QCOMPARE(r.Take(3), quint64(6));      // range operator
    QCOMPARE(r.Take(2), quint64(1));      // final mode
    // 12 + 4 + 8 + 2 + 1 + 3 + 2; the range's place and operator add four bits to the layout of
    // unit type 0.
    QCOMPARE(r.Pos(), 32);
}

void TestCaptureStream::signalWithoutConditionIsDontCare()
{
    CaptureTestProject p(1, {2, 3});
    p.Unit(0)->SetTriggerUnitType(0);
    p.Condition(0, 1, true, 1, "10x"); // second probe, OR part, "!=" ('x' is a don't care)
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    ctrl.SetCaptureUnit(0);
    BitReader r(ctrl.BuildStream());
    QList<quint64> symbols;
    for (int i = 0; i < 5; ++i)
        symbols << r.Take(3);
    QCOMPARE(symbols, (QList<quint64>{7, 7, 7, 0, 1}));
    QCOMPARE(r.Take(5), quint64(0b11100)); // logic mode: the second probe is in the OR part
    QCOMPARE(r.Take(10), quint64(0b0101000000)); // operators: none, none, 'x' -> 0, '0' -> 1, '1' -> 1
    QCOMPARE(r.Take(2), quint64(0));
    QCOMPARE(r.Take(2), quint64(0)); // final mode: OR part only
}

void TestCaptureStream::extFieldsWithThreeUnits()
{
    CaptureTestProject p(3, {1});
    p.Unit(2)->SetTriggerUnitType(0);
    CfgDBOtherCaptureUnits *o = p.Trigger(2)->OrEquation()->OtherCaptureUnits();
    o->SetEnable(true);
    o->SetCaptureUnitEnable(0b011);
    p.Trigger(2)->AndEquation()->OtherCaptureUnits()->SetCaptureUnitInvert(0b100);
    p.Settings(2)->CaptureSettings()->SetOtherCaptureUnitsCommonClock(0b101);
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    ctrl.SetCaptureUnit(2);
    BitReader r(ctrl.BuildStream());
    // Skips the one signal's symbol, logic mode and operator and the two polarity bits, eight bits
    // in all.
    r.Take(3 + 1 + 2 + 2);
    QCOMPARE(r.Take(3), quint64(0b011)); // enable
    QCOMPARE(r.Take(3), quint64(0b011)); // mode (OR part)
    QCOMPARE(r.Take(3), quint64(0b000)); // polarity: the AND half's choice is switched off
    QCOMPARE(r.Take(3), quint64(0b101)); // sync
    QCOMPARE(r.Take(2), quint64(0));     // final mode: OR part used alone

    // A switched-off half adds no unit either; switched on, its units join the AND part with its
    // inversions.
    CfgDBOtherCaptureUnits *a = p.Trigger(2)->AndEquation()->OtherCaptureUnits();
    // The halves now name different units, so the mode field can tell them apart: enable joins the
    // units of the switched-on halves, and mode marks those of the OR half.
    o->SetCaptureUnitEnable(0b001);
    a->SetCaptureUnitEnable(0b010);
    a->SetCaptureUnitInvert(0b010);
    BitReader off(ctrl.BuildStream());
    off.Take(3 + 1 + 2 + 2);
    QCOMPARE(off.Take(3), quint64(0b001));
    QCOMPARE(off.Take(3), quint64(0b001));
    QCOMPARE(off.Take(3), quint64(0b000));
    // The project changes between two calls of BuildStream(), so the second must read it afresh:
    // enable becomes 001 | 010 = 011, and the inversion 010 now gets through.
    a->SetEnable(true);
    BitReader on(ctrl.BuildStream());
    on.Take(3 + 1 + 2 + 2);
    QCOMPARE(on.Take(3), quint64(0b011));
    QCOMPARE(on.Take(3), quint64(0b001));
    QCOMPARE(on.Take(3), quint64(0b010));
}

void TestCaptureStream::chunksOfAtMost252Bytes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("lengths");
    // The length byte holds the data count less one: 600 bytes split as 252 + 252 + 96, hence 251,
    // 251, 95. 504 fills two chunks exactly and must not add an empty third.
    QTest::newRow("600") << 600 << QList<int>{251, 251, 95};
    QTest::newRow("504") << 504 << QList<int>{251, 251};
    QTest::newRow("1") << 1 << QList<int>{0};
    QTest::newRow("0") << 0 << QList<int>{};
}

void TestCaptureStream::chunksOfAtMost252Bytes()
{
    QFETCH(int, size);
    QFETCH(QList<int>, lengths);
    SimLink link;
    auto recorder = std::make_shared<FrameRecorder>();
    link.probe->AttachI2cDevice(4, 0x08, recorder);
    QCOMPARE(link.Open(), 0);
    CaptureTestProject p(3, {4});
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    ctrl.SetI2CMaster(link.i2c.get());
    // The unit selects the register, 0x10 plus its number, so unit 2 writes to 0x12.
    ctrl.SetCaptureUnit(2);
    QByteArray stream;
    for (int i = 0; i < size; ++i)
        stream.append(char(i * 7));
    QCOMPARE(ctrl.WriteStream(stream), quint32(0));
    QByteArray joined;
    QCOMPARE(recorder->frames.size(), lengths.size());
    for (int i = 0; i < lengths.size(); ++i) {
        const QByteArray f = recorder->frames.at(i);
        QCOMPARE(quint8(f.at(0)), quint8(0x12));
        QCOMPARE(int(quint8(f.at(1))), lengths.at(i));
        QCOMPARE(f.size(), lengths.at(i) + 3);
        joined += f.mid(2);
    }
    QCOMPARE(joined, stream);
}

void TestCaptureStream::dummyRegisterFramesOnChannel4()
{
    SimLink link;
    auto recorder = std::make_shared<FrameRecorder>();
    recorder->answer = QByteArray(1, char(0x5A));
    link.probe->AttachI2cDevice(4, 0x08, recorder);
    QCOMPARE(link.Open(), 0);
    link.probe->SetRecording(true);
    IPDummyRegCtrl ctrl;
    ctrl.SetI2CMaster(link.i2c.get());
    ctrl.SetValue(0xA5);
    QCOMPARE(ctrl.Write(), quint32(0));
    QCOMPARE(recorder->frames.last().toHex(), QByteArray("3f00a5"));
    // On the wire: {Start, Write, ack, 0x10}, {Write, ack, 0x3F}, {Write, ack, 0x00}, {Write, ack, Stop, 0xA5}.
    const QVector<quint16> words = {0x0310, 0x023F, 0x0200, 0x12A5};
    // Slides a four-word window over each packet, passing over shorter ones. The first word's 0x10
    // is the address 0x08 shifted left with the write bit 0. Exactly one match is wanted, so a
    // frame sent twice fails as well.
    int found = 0;
    for (const SimProbe::OutPacket &p : link.probe->TakeOutPackets())
        for (int i = 0; i + words.size() <= p.words.size(); ++i)
            found += p.words.mid(i, words.size()) == words ? 1 : 0;
    QCOMPARE(found, 1);
    IPDummyRegStat stat;
    stat.SetI2CMaster(link.i2c.get());
    QCOMPARE(stat.Read(), quint32(0));
    // A read sends the register number with 0x40 set, so 3F becomes 7F, and length byte 0 asks for
    // one byte.
    QCOMPARE(recorder->frames.last().toHex(), QByteArray("7f00"));
    QCOMPARE(stat.Value(), quint8(0x5A));
}

void TestCaptureStream::failedChunkStopsTheWrite()
{
    SimLink link; // nothing answers at 0x08: the first chunk is not acknowledged
    QCOMPARE(link.Open(), 0);
    CaptureTestProject p(1, {4});
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    ctrl.SetI2CMaster(link.i2c.get());
    ctrl.SetCaptureUnit(0);
    QCOMPARE(ctrl.WriteStream(QByteArray(600, 'x')), IPStatus::CaptureCtrl);
    IPDummyRegStat stat;
    stat.SetI2CMaster(link.i2c.get());
    QCOMPARE(stat.Read(), IPStatus::DummyRegStat);
    QCOMPARE(stat.Value(), quint8(0));
    // This object has been given neither an I2C master nor a capture unit, so Write() must report
    // an error instead of sending.
    IPCaptureCtrl unset(&p.core, &p.debugging);
    QCOMPARE(unset.Write(), IPStatus::CaptureCtrl);
}

void TestCaptureStream::fixturesDecodeInTheSimulatedCore_data()
{
    QTest::addColumn<int>("unitType");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("v1");
    QTest::addColumn<QString>("v2");
    QTest::addColumn<QVector<quint8>>("pattern");
    QTest::addColumn<QVector<quint8>>("op");
    QTest::addColumn<int>("rangeOperator");
    // Patterns and operators are listed from bit 0 up, the reverse of the text.
    QTest::newRow("1R0X") << 0 << 0 << "1R0X" << "1R0X" << QVector<quint8>{7, 0, 2, 1} << QVector<quint8>{0, 0, 0, 0} << 0;
    QTest::newRow("range 0101..0011") << 1 << 6 << "0101" << "0011" << QVector<quint8>{6, 4, 2, 0}
                                      << QVector<quint8>{2, 2, 2, 2} << 6;
}

// The streams of the fixtures reach the unit's shift register in one frame (register 0x10, four bytes)
// and the core's own decoder reads the project's fields back.
void TestCaptureStream::fixturesDecodeInTheSimulatedCore()
{
    QFETCH(int, unitType);
    QFETCH(int, operation);
    QFETCH(QString, v1);
    QFETCH(QString, v2);
    QFETCH(QVector<quint8>, pattern);
    QFETCH(QVector<quint8>, op);
    QFETCH(int, rangeOperator);
    CaptureTestProject p(1, {4});
    p.Unit(0)->SetTriggerUnitType(unitType);
    p.Condition(0, 0, false, operation, v1, v2);
    SimLink link;
    auto core = std::make_shared<SimDebugCore>();
    core->LoadProject(p.core);
    SimDebugCore::Attach(link.probe, core);
    QCOMPARE(link.Open(), 0);
    IPCaptureCtrl ctrl(&p.core, &p.debugging);
    ctrl.SetI2CMaster(link.i2c.get());
    ctrl.SetCaptureUnit(0);
    QCOMPARE(ctrl.Write(), 0u);
    const QByteArray frame = core->Frames().last();
    // Length byte 3 stands for four data bytes in both rows: 28 bits padded up for unit type 0,
    // exactly 32 for type 1.
    QCOMPARE(frame.left(2).toHex(), QByteArray("1003"));
    QCOMPARE(frame.size(), 6);

    SimCaptureConfig decoded;
    QVERIFY(decoded.Decode(SimCaptureGeometry::From(p.core, 8192).units[0], 1, core->ShiftRegister(0)));
    QCOMPARE(decoded.units.size(), 1);
    QCOMPARE(decoded.units[0].pattern, pattern);
    QCOMPARE(decoded.units[0].op, op);
    QCOMPARE(decoded.units[0].orPart, QVector<quint8>(4, 0));
    QCOMPARE(int(decoded.units[0].rangeOperator), rangeOperator);
    QCOMPARE(decoded.units[0].finalMode, quint8(1)); // the AND part alone
}

// The Q_OBJECT class is defined in a .cpp, so moc's output for it has to be included after the
// class.
QTEST_GUILESS_MAIN(TestCaptureStream)
#include "tst_CaptureStream.moc"
