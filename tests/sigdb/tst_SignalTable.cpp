// Signal definitions and the table that owns and finds them.

#include "sigdb/read/SignalTable.h"

#include <QtTest>

// Checks how SignalTable files, replaces and finds signal definitions, and how a SignalDefinition
// rounds its width to bytes. The table tests build definitions on the heap through one helper,
// pass them to Add and read them back through Find, GetIds and GetDefinitions. Buses go in before
// their bits, since Add looks up a bit's source. No state is shared between the tests, so they can
// run in any order.
class tst_SignalTable : public QObject
{
    Q_OBJECT

private:
    // Source 0 makes a top-level definition here; another value is the id of the definition it
    // belongs to.
    static SignalDefinition *Def(quint32 id, quint32 flags, quint32 width, quint32 source = 0,
                                 const QString &name = QString())
    {
        auto *d = new SignalDefinition;
        d->SetId(id);
        d->SetFlags(flags);
        d->SetWidthInBits(width);
        d->SetSourceId(source);
        d->SetName(name);
        return d;
    }

private slots:
    void widthInBytes_data()
    {
        QTest::addColumn<quint32>("bits");
        QTest::addColumn<int>("bytes");
        QTest::newRow("0") << 0u << 0;
        QTest::newRow("1") << 1u << 1;
        QTest::newRow("8") << 8u << 1;
        QTest::newRow("9") << 9u << 2;
        // Rounding up as bits + 7 in 32 bits would wrap to 6 and give 0 bytes; the right result is
        // 2^29.
        QTest::newRow("largest") << 0xFFFFFFFFu << 0x20000000;
    }

    void widthInBytes()
    {
        QFETCH(quint32, bits);
        QFETCH(int, bytes);
        SignalDefinition d;
        d.SetWidthInBits(bits);
        QCOMPARE(d.GetWidthInBytes(), bytes);
    }

    void bitTakenFromABus()
    {
        SignalTable table;
        QVERIFY(table.Add(Def(5, 0x2, 8, 0, "bus")));
        QVERIFY(table.Add(Def(6, 0x4, 1, 5, "bus[0]")));
        QCOMPARE(table.Find(6)->GetName(), QString("bus[0]"));
        // Compares pointers: the bus and the table must reach the same object, not two copies.
        QCOMPARE(table.Find(5)->FindMember(6), table.Find(6));
        QCOMPARE(table.GetIds(), (QVector<quint32>{5, 6}));
        QCOMPARE(table.GetDefinitions().size(), 2);
        table.Clear();
        QVERIFY(!table.Find(5));
        QVERIFY(!table.Find(6));
        QVERIFY(table.GetIds().isEmpty());
    }

    void busBuiltFromBitsReadBeforeItsBits()
    {
        SignalTable table;
        SignalDefinition *bus = Def(4, 0x8, 2, 0, "b");
        for (quint32 m : {10u, 11u})
            bus->AddMember(Def(m, 0, 1));
        QVERIFY(table.Add(bus));
        QCOMPARE(table.Find(10)->GetFlags(), 0u); // a placeholder until the bit comes
        QVERIFY(table.Add(Def(10, 0x4, 1, 4, "b[0]")));
        QVERIFY(table.Add(Def(11, 0x4, 1, 4, "b[1]")));
        QCOMPARE(bus->FindMember(10)->GetName(), QString("b[0]"));
        QCOMPARE(bus->FindMember(11)->GetName(), QString("b[1]"));
        // AddMember listed 10 and 11, then Add listed them again, so this list can hold duplicates
        // while GetIds gives each id once.
        QCOMPARE(bus->GetMemberList(), (QVector<quint32>{10, 11, 10, 11}));
        // A real member is not replaced; its id is listed again.
        QVERIFY(table.Add(Def(10, 0x4, 1, 4, "other")));
        QCOMPARE(bus->FindMember(10)->GetName(), QString("b[0]"));
        QCOMPARE(bus->GetMemberList().size(), 5);
        QCOMPARE(table.GetIds(), (QVector<quint32>{4, 10, 11}));
    }

    void topLevelAddedTwice()
    {
        SignalTable table;
        QVERIFY(table.Add(Def(1, 0x1, 1, 0, "first")));
        QVERIFY(table.Add(Def(2, 0x2, 4, 0, "bus")));
        QVERIFY(table.Add(Def(3, 0x4, 1, 2, "bus[1]")));
        // Taken before the bus is replaced, so the checks below notice if the member is recreated
        // or moved.
        SignalDefinition *member = table.Find(3);
        QVERIFY(table.Add(Def(2, 0x2, 4, 0, "again")));
        QCOMPARE(table.Find(2)->GetName(), QString("again"));
        QCOMPARE(table.GetIds(), (QVector<quint32>{1, 2, 3}));
        QCOMPARE(table.GetDefinitions().at(1)->GetName(), QString("again"));
        // The member of the replaced bus is still listed, still valid and still found.
        QCOMPARE(table.GetDefinitions().at(2), member);
        QCOMPARE(member->GetName(), QString("bus[1]"));
        QCOMPARE(table.Find(3), member);
        for (quint32 id : table.GetIds())
            QVERIFY(table.Find(id));
    }

    void memberWithoutItsSourceIsRefused()
    {
        SignalTable table;
        QVERIFY(!table.Add(Def(7, 0x4, 1, 99, "orphan")));
        QVERIFY(!table.Find(7));
        QVERIFY(table.GetIds().isEmpty());
    }

    void findSearchesMembersInIdOrder()
    {
        SignalTable table;
        SignalDefinition *high = Def(20, 0x8, 1);
        high->AddMember(Def(30, 0, 1, 0, "of 20"));
        SignalDefinition *low = Def(10, 0x8, 1);
        low->AddMember(Def(30, 0, 1, 0, "of 10"));
        // The higher id goes in first, so a search in insertion order would wrongly return "of
        // 20".
        QVERIFY(table.Add(high));
        QVERIFY(table.Add(low));
        QCOMPARE(table.Find(30)->GetName(), QString("of 10"));
        QVERIFY(!table.Find(31));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_SignalTable)
#include "tst_SignalTable.moc"
