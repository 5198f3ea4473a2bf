/*
 * Checks the arithmetic that sizes a capture unit's memory addresses and its configuration
 * register image, and the packing of bits and UUID bytes. The width and layout tests build a small
 * CaptureTestProject, change a unit where the case needs it, and compare the computed widths with
 * fixed numbers. Table-driven tests take their rows from the function of the same name with _data.
 */
#include "../CaptureTestProject.h"
#include "capture/layout/CaptureConfigLayout.h"
#include "capture/layout/CaptureUnitWidths.h"
#include "capture/layout/RegisterImage.h"

#include <QtTest>

class TestCaptureLayout : public QObject
{
    Q_OBJECT

private slots:
    void nrOfBits_data();
    void nrOfBits();
    void unitWidths_data();
    void unitWidths();
    void unitWithoutWidthGivesZeroInsteadOfDividingByZero_data();
    void unitWithoutWidthGivesZeroInsteadOfDividingByZero();
    void uuidBytesAreLastByteFirst();
    void imagePacksBitsLeastSignificantFirst();
    void layoutFields();
    void layoutWithThreeUnitsCountersAndQualification();
};

void TestCaptureLayout::nrOfBits_data()
{
    QTest::addColumn<quint32>("v");
    QTest::addColumn<int>("bits");
    // Zero still takes one bit, the same as 1. A power of two needs one bit more than the value
    // before it: 255 fits 8 bits, 256 needs 9.
    QTest::newRow("0") << 0u << 1;
    QTest::newRow("1") << 1u << 1;
    QTest::newRow("2") << 2u << 2;
    QTest::newRow("255") << 255u << 8;
    QTest::newRow("256") << 256u << 9;
    QTest::newRow("max") << 0xFFFFFFFFu << 32;
}

void TestCaptureLayout::nrOfBits()
{
    QFETCH(quint32, v);
    QFETCH(int, bits);
    QCOMPARE(NrOfBits(v), bits);
}

void TestCaptureLayout::unitWidths_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("lanes");
    QTest::addColumn<int>("fifo");
    QTest::addColumn<QList<int>>("probes");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("word");
    // 8192 MiB x 0x800000 / 1 / 256 / 64 / 1 = 4194304 blocks -> 22 bits; address 22 + 10 - 2.
    QTest::newRow("one unit, 4 lanes, 64 bits") << 1 << 4 << 1024 << QList<int>{32, 32} << 22 << 30 << 25;
    // Data of 65 bits over a 64-bit link takes two slices: half the blocks.
    QTest::newRow("two slices") << 1 << 4 << 1024 << QList<int>{64, 1} << 21 << 29 << 24;
    // Two units share the memory; 16-bit link, 16-bit data.
    QTest::newRow("two units") << 2 << 1 << 1024 << QList<int>{16} << 23 << 31 << 26;
    // A FIFO depth of 4 gives a divisor of 4 / 4 = 1: 2^36 bits / 1 / 16 = 2^32 blocks, one more
    // than 32 bits can hold, yet the depth stays 32. The address is then 32 + 2 - 2 = 32.
    QTest::newRow("block count cut to 32 bits") << 1 << 1 << 4 << QList<int>{16} << 32 << 32 << 27;
}

void TestCaptureLayout::unitWidths()
{
    QFETCH(int, units);
    QFETCH(int, lanes);
    QFETCH(int, fifo);
    QFETCH(QList<int>, probes);
    QFETCH(int, depth);
    QFETCH(int, address);
    QFETCH(int, word);
    CaptureTestProject p(units, probes, lanes);
    p.Unit(0)->SetFifoDepth(fifo);
    QCOMPARE(CaptureUnitDepthBits(&p.system, &p.core, p.Unit(0)), depth);
    QCOMPARE(CaptureUnitAddressBits(&p.system, &p.core, p.Unit(0)), address);
    QCOMPARE(CaptureUnitWordBits(&p.system, &p.core, p.Unit(0)), word);
}

void TestCaptureLayout::unitWithoutWidthGivesZeroInsteadOfDividingByZero_data()
{
    QTest::addColumn<int>("fifo");
    QTest::addColumn<QList<int>>("probes");
    QTest::addColumn<bool>("wordHasWidth");
    QTest::newRow("fifo 0") << 0 << QList<int>{8} << true;
    // The block count divides by a quarter of the FIFO depth, and 3 / 4 is 0 in whole numbers, so
    // this row meets the same zero divisor as depth 0. The word width does not depend on the FIFO
    // depth and stays above zero.
    QTest::newRow("fifo 3") << 3 << QList<int>{8} << true;
    QTest::newRow("no data") << 1024 << QList<int>{} << false;
}

void TestCaptureLayout::unitWithoutWidthGivesZeroInsteadOfDividingByZero()
{
    QFETCH(int, fifo);
    QFETCH(QList<int>, probes);
    QFETCH(bool, wordHasWidth);
    CaptureTestProject p(1, probes);
    p.Unit(0)->SetFifoDepth(fifo);
    QCOMPARE(CaptureUnitDepthBits(&p.system, &p.core, p.Unit(0)), 0);
    QCOMPARE(CaptureUnitAddressBits(&p.system, &p.core, p.Unit(0)), 0);
    QCOMPARE(CaptureUnitWordBits(&p.system, &p.core, p.Unit(0)) > 0, wordHasWidth);

    // Here the project has no units and the unit belongs to no project, so the unit count and the
    // data width are both zero.
    CaptureTestProject none(0);
    CfgDBCaptureUnit orphan;
    orphan.SetFifoDepth(1024);
    QCOMPARE(CaptureUnitDepthBits(&none.system, &none.core, &orphan), 0);
    QCOMPARE(CaptureUnitWordBits(&none.system, &none.core, &orphan), 0);
}

void TestCaptureLayout::uuidBytesAreLastByteFirst()
{
    const QList<quint8> bytes = UuidToBytes(QUuid("{00112233-4455-6677-8899-aabbccddeeff}"));
    QCOMPARE(bytes.size(), 16);
    QCOMPARE(bytes.first(), quint8(0xFF));
    QCOMPARE(bytes.at(1), quint8(0xEE));
    // Index i holds byte 15 - i of the text form: index 9 gives byte 6, which is 0x66.
    QCOMPARE(bytes.at(9), quint8(0x66));
    QCOMPARE(bytes.last(), quint8(0x00));
}

void TestCaptureLayout::imagePacksBitsLeastSignificantFirst()
{
    RegisterImage img;
    img.Append(0b101, 3);
    // The six bits start at bit 3: their lower five, 10011, complete byte 0 as 10011101, and the
    // sixth waits for byte 1. Until Flush, Bytes holds the full byte alone while ByteCount already
    // says two.
    img.Append(0b110011, 6);
    QCOMPARE(img.ByteCount(), 2);
    QCOMPARE(img.BitCount(), 9);
    QCOMPARE(img.Bytes().size(), 1);
    QCOMPARE(img.ByteAt(0), quint8(0b10011101));
    img.Flush();
    QCOMPARE(img.ByteAt(1), quint8(0b1));
    QCOMPARE(img.ByteAt(7), quint8(0));
    img.Append(0x1234, 16);
    QCOMPARE(img.ByteAt(2), quint8(0x34));
    QCOMPARE(img.ByteAt(3), quint8(0x12));
    img.SetByte(9, 0xAA); // beyond the end: ignored
    QCOMPARE(img.ByteCount(), 4);
}

void TestCaptureLayout::layoutFields()
{
    CaptureTestProject p(1, {4});
    CaptureConfigLayout l = ComputeCaptureConfigLayout(&p.core, nullptr, 0);
    QCOMPARE(l.SelectBits, 0);
    QCOMPARE(l.PatternBits, 12);
    QCOMPARE(l.LogicModeBits, 4);
    QCOMPARE(l.LogicOperatorBits, 8);
    QCOMPARE(l.LogicPolarityBits, 2);
    QCOMPARE(l.FinalModeBits, 2);
    QCOMPARE(l.TotalBits, 28 + l.RangeModeBits + l.RangeOperatorBits);
    QCOMPARE(l.TotalBytes, (l.TotalBits + 7) / 8);

    p.Unit(0)->SetTriggerUnitType(0);
    p.Unit(0)->AddDataGroup();
    p.Unit(0)->AddDataGroup();
    l = ComputeCaptureConfigLayout(&p.core, nullptr, 0);
    // Three data groups need 2 select bits, and trigger unit type 0 takes no range bits: 28 + 2 =
    // 30 bits, rounded up to (30 + 7) / 8 = 4 bytes.
    QCOMPARE(l.SelectBits, 2);
    QCOMPARE(l.RangeModeBits, 0);
    QCOMPARE(l.RangeOperatorBits, 0);
    QCOMPARE(l.TotalBits, 30);
    QCOMPARE(l.TotalBytes, 4);

    const CaptureConfigLayout missing = ComputeCaptureConfigLayout(&p.core, nullptr, 5);
    QCOMPARE(missing.TotalBits, 0);
}

void TestCaptureLayout::layoutWithThreeUnitsCountersAndQualification()
{
    CaptureTestProject p(3, {8});
    CfgDBCaptureUnit *cu = p.Unit(1);
    cu->SetTriggerUnitType(1);
    cu->SetStorageQualification(true);
    cu->SetNrOfTriggerUnits(2);
    cu->SetCounterWidth(10);
    const CaptureConfigLayout l = ComputeCaptureConfigLayout(&p.core, nullptr, 1);
    // The 4-bit probe in layoutFields takes 12 pattern bits, 3 for each probe bit; here 8 bits in
    // two trigger units take 3 x 8 x 2 = 48. The counters follow with 10 x 2 = 20.
    QCOMPARE(l.PatternBits, 48);
    QCOMPARE(l.RangeModeBits, 2);
    QCOMPARE(l.RangeOperatorBits, 6);
    QCOMPARE(l.CountBits, 20);
    QCOMPARE(l.ContinuousBits, 2);
    QCOMPARE(l.ExtEnableBits, 6);
    QCOMPARE(l.ExtModeBits, 6);
    QCOMPARE(l.ExtPolarityBits, 6);
    QCOMPARE(l.ExtSyncBits, 3);
    QCOMPARE(l.TriggerMaskBits, 1);
    QCOMPARE(l.TotalBits, 48 + 16 + 32 + 4 + 2 + 6 + 20 + 2 + 6 + 6 + 6 + 3 + 4 + 1);
}

QTEST_GUILESS_MAIN(TestCaptureLayout)
#include "tst_CaptureLayout.moc"
