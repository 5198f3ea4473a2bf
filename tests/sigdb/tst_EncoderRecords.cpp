/*
 * Pins down the plain records used by the encoder: a signal definition, the list that keeps
 * definitions by id, and the options for closing a file. A definition is filled through its
 * setters and then added to the list, which stores a copy under the id, so a later change to the
 * caller's record needs another Add. Width and bit offset are set directly, while byte width, byte
 * offset and bit in byte are derived from them.
 */
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/write/SdfCloseOptions.h"

#include <QtTest>

class tst_EncoderRecords : public QObject
{
    Q_OBJECT

private slots:
    void newDefinitionDefaults();
    void widthAndBitOffset_data();
    void widthAndBitOffset();
    void membersAreCopiedOut();
    void nextSignalIdCountsDefinitions();
    void addReplacesSameId();
    void mapIteratesInIdOrder();
    void closeOptions();
};

void tst_EncoderRecords::newDefinitionDefaults()
{
    EncSignalDefinition d;
    QCOMPARE(d.GetFlags(), 1);
    QVERIFY(d.GetName().isEmpty());
    QCOMPARE(d.GetId(), 0);
    QCOMPARE(d.GetSourceId(), 0);
    QVERIFY(d.HasSourceId()); // 0 is a real id; only -1 means "none"
    d.SetSourceId(-1);
    QVERIFY(!d.HasSourceId());
    QVERIFY(!d.HasMembers());
    QCOMPARE(d.GetBitOffset(), 0);
    QCOMPARE(d.GetByteOffset(), 0);
    QCOMPARE(d.GetBitInByte(), 0);
}

void tst_EncoderRecords::widthAndBitOffset_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("byteWidth");
    QTest::addColumn<int>("bitOffset");
    QTest::addColumn<int>("byteOffset");
    QTest::addColumn<int>("bitInByte");
    // 13 bits round up to 2 bytes; offset 19 splits into byte 19 / 8 = 2 and bit 19 % 8 = 3.
    QTest::newRow("13 bits at 19") << 13 << 2 << 19 << 2 << 3;
    QTest::newRow("1 bit at 0") << 1 << 1 << 0 << 0 << 0;
    QTest::newRow("8 bits at 8") << 8 << 1 << 8 << 1 << 0;
    QTest::newRow("9 bits at 7") << 9 << 2 << 7 << 0 << 7;
    // The byte width comes from the width alone: these bits start at bit 7 of byte 127 and touch
    // nine bytes, yet the byte width is 8.
    QTest::newRow("64 bits at 1023") << 64 << 8 << 1023 << 127 << 7;
}

void tst_EncoderRecords::widthAndBitOffset()
{
    QFETCH(int, width);
    QFETCH(int, byteWidth);
    QFETCH(int, bitOffset);
    QFETCH(int, byteOffset);
    QFETCH(int, bitInByte);
    EncSignalDefinition d;
    d.SetWidth(width);
    d.SetBitOffset(bitOffset);
    QCOMPARE(d.GetWidth(), width);
    QCOMPARE(d.GetByteWidth(), byteWidth);
    QCOMPARE(d.GetByteOffset(), byteOffset);
    QCOMPARE(d.GetBitInByte(), bitInByte);
}

void tst_EncoderRecords::membersAreCopiedOut()
{
    EncSignalDefinition d;
    d.AddMember(7);
    d.AddMember(9);
    auto members = d.GetMembers();
    members.append(11);
    QCOMPARE(d.GetMembers().size(), 2);
    // Replaces the stored list instead of adding to it, so the size becomes 3 and not 2 + 3.
    d.SetMembers(members);
    QCOMPARE(d.GetMembers().size(), 3);
    QCOMPARE(d.GetMembers().at(2), 11);
    QVERIFY(d.HasMembers());
}

void tst_EncoderRecords::nextSignalIdCountsDefinitions()
{
    EncSignalDefinitionList list;
    QCOMPARE(list.NextSignalId(), 1);
    for (int id : {1, 2, 5}) {
        EncSignalDefinition d;
        d.SetId(id);
        list.Add(d);
    }
    // The next id is the number of definitions plus one: three give 4, although 5 is the highest.
    // It is sure to be unused only while the ids run from 1 without gaps.
    QCOMPARE(list.NextSignalId(), 4);
    list.Clear();
    QCOMPARE(list.NextSignalId(), 1);
    QVERIFY(!list.Find(1));
}

void tst_EncoderRecords::addReplacesSameId()
{
    EncSignalDefinitionList list;
    EncSignalDefinition d;
    d.SetId(3);
    d.SetName("first");
    list.Add(d);
    EncSignalDefinition *stored = list.Find(3);
    QVERIFY(stored);
    d.SetName("second");
    d.SetWidth(8);
    list.Add(d);
    QCOMPARE(list.GetMap().size(), 1);
    QCOMPARE(list.Find(3)->GetName(), QString("second"));
    QCOMPARE(list.Find(3)->GetWidth(), 8);
    // The list holds its own copy: changing the caller's record later changes nothing.
    d.SetName("third");
    QCOMPARE(list.Find(3)->GetName(), QString("second"));
    QVERIFY(!list.Find(4));
}

void tst_EncoderRecords::mapIteratesInIdOrder()
{
    EncSignalDefinitionList list;
    for (int id : {9, 2, 5}) {
        EncSignalDefinition d;
        d.SetId(id);
        list.Add(d);
    }
    QCOMPARE(list.GetMap().keys(), (QList<qint32>{2, 5, 9}));
}

void tst_EncoderRecords::closeOptions()
{
    SdfCloseOptions o;
    o.SetUpdateSectionList(true);
    o.SetSectionListPosition(43);
    // Resets the four flags but keeps the section list position, which is why 43 is still there
    // below.
    o.Clear();
    QVERIFY(!o.GetWriteHeader() && !o.GetUpdateSectionList() && !o.GetWriteSignalSection()
            && !o.GetWriteSamplesInfoSection());
    QCOMPARE(o.GetSectionListPosition(), 43);
    // Set again so that the false checked at the end must come from SetNewFileDefaults and not
    // from the earlier Clear.
    o.SetUpdateSectionList(true);
    o.SetNewFileDefaults();
    QVERIFY(o.GetWriteHeader());
    QVERIFY(o.GetWriteSignalSection());
    QVERIFY(o.GetWriteSamplesInfoSection());
    QVERIFY(!o.GetUpdateSectionList());
}

QTEST_GUILESS_MAIN(tst_EncoderRecords)
#include "tst_EncoderRecords.moc"
