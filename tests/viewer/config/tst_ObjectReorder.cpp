/*
 * Checks how rows are held, pasted, deleted, swapped and grouped through the reorder object, and
 * how the four bus edits rebuild the tree. Each test builds a CfgTree, acts on it and compares
 * Shape(), a one-line picture: a wave is name(signal id), ~ marks a swapped bus, brackets hold
 * child rows, and hidden waves follow the bar. A bus edit is given its waves and signal ids first
 * and then run with Execute().
 */
#include "viewer/config/actions/CreateBusTreeEdit.h"
#include "viewer/config/actions/ExpandBusTreeEdit.h"
#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/actions/SplitBusTreeEdit.h"
#include "viewer/config/actions/SwapBusTreeEdit.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

#include <QtTest>

#include "support/CfgTree.h"

#include <functional>


class TestObjectReorder : public QObject
{
    Q_OBJECT

private slots:
    void copyAndPaste();
    void cutAndPasteIntoAGroup();
    void pasteBringsAHiddenWaveBack();
    void deleteRows();
    void swapRows();
    void makeGroup();
    void aDeletedHeldRowIsNotPasted();
    void swapBusEdit();
    void splitBusEdit();
    void expandBusEdit();
    void createBusEdit();
};

void TestObjectReorder::copyAndPaste()
{
    CfgTree t;
    WaveCfg *a = t.Wave(&t.cfg, 1, QStringLiteral("a"));
    WaveCfg *b = t.Wave(&t.cfg, 2, QStringLiteral("b"));
    WaveCfg *bus = t.Wave(&t.cfg, 3, QStringLiteral("bus"));
    WaveCfg *bit = t.Wave(bus, 4, QStringLiteral("bit"));
    // The second argument tells a cut from a copy. With false, a and b stay where they are and the
    // pasted rows get object ids of their own.
    t.reorder.SetObjects({a, b}, false);
    // The anchor sits inside a bus, and the rows land after the whole bus rather than among its
    // bits.
    t.reorder.PasteAt(bit, false);
    QCOMPARE(t.Shape(), QStringLiteral("a(1) b(2) bus(3)[bit(4)] a(1) b(2)"));
    const int firstCopyId = t.cfg.Children()[3]->GetObjectId();
    QVERIFY(firstCopyId != a->GetObjectId());
    // Without an anchor the paste goes to the top level, at the front for true and at the end for
    // false.
    t.reorder.PasteAt(nullptr, true);
    QCOMPARE(t.Shape(), QStringLiteral("a(1) b(2) a(1) b(2) bus(3)[bit(4)] a(1) b(2)"));
}

void TestObjectReorder::cutAndPasteIntoAGroup()
{
    CfgTree t;
    WaveCfg *a = t.Wave(&t.cfg, 1, QStringLiteral("a"));
    WaveCfg *b = t.Wave(&t.cfg, 2, QStringLiteral("b"));
    GroupCfg *g = t.Group(QStringLiteral("g"));
    t.Wave(g, 3, QStringLiteral("c"));
    t.reorder.SetObjects({a, b}, true);
    // With the group itself as anchor the rows go inside it, ahead of its present child.
    t.reorder.PasteAt(g, false);
    QCOMPARE(t.Shape(), QStringLiteral("g[a(1) b(2) c(3)]"));
    // The held rows are the moved ones: a second paste moves them again.
    t.reorder.PasteAt(nullptr, false);
    QCOMPARE(t.Shape(), QStringLiteral("g[c(3)] a(1) b(2)"));
    // A group is never moved into itself.
    t.reorder.SetObjects({g}, true);
    t.reorder.PasteAt(g->Children()[0], true);
    QCOMPARE(t.Shape(), QStringLiteral("g[c(3)] a(1) b(2)"));
}

void TestObjectReorder::pasteBringsAHiddenWaveBack()
{
    CfgTree t;
    WaveCfg *a = t.Wave(&t.cfg, 1, QStringLiteral("a"));
    t.Wave(&t.cfg, 2, QStringLiteral("b"));
    t.reorder.SetObjects({a}, false);
    // a is the only row of its signal, so with the second argument true it moves to the hidden
    // list instead of vanishing.
    t.reorder.DeleteObjects({a}, true, false);
    QCOMPARE(t.Shape(), QStringLiteral("b(2) | a(1)"));
    WaveCfg *hidden = t.cfg.GetHiddenWaves()->FindBySignalId(1);
    t.reorder.SetObjects({hidden}, false);
    // Although held as a copy, a hidden wave is itself moved back: the pasted row is the same
    // object and the hidden list ends up empty.
    t.reorder.PasteAt(nullptr, true);
    QCOMPARE(t.Shape(), QStringLiteral("a(1) b(2)"));
    QCOMPARE(t.cfg.Children()[0], hidden);
}

void TestObjectReorder::deleteRows()
{
    CfgTree t;
    GroupCfg *g = t.Group(QStringLiteral("g"));
    WaveCfg *inner = t.Wave(g, 1, QStringLiteral("a"));
    WaveCfg *twin = t.Wave(&t.cfg, 2, QStringLiteral("b"));
    t.Wave(&t.cfg, 2, QStringLiteral("b again"));
    WaveCfg *alone = t.Wave(&t.cfg, 3, QStringLiteral("c"));
    // The group and a child of it: deleted once; a wave still shown elsewhere just goes.
    t.reorder.DeleteObjects({g, inner, twin, alone}, true, false);
    // Signal 3 lost its last row and is hidden, while signal 2 still has "b again". The wave
    // inside the group goes with the group and is not hidden, although no other row shows signal
    // 1.
    QCOMPARE(t.Shape(), QStringLiteral("b again(2) | c(3)"));
    // A hidden wave is left alone unless asked.
    WaveCfg *hidden = t.cfg.GetHiddenWaves()->FindBySignalId(3);
    t.reorder.DeleteObjects({hidden}, false, false);
    QCOMPARE(t.cfg.GetHiddenWaves()->Count(), 1);
    t.reorder.DeleteObjects({hidden}, false, true);
    QCOMPARE(t.Shape(), QStringLiteral("b again(2)"));
}

void TestObjectReorder::swapRows()
{
    CfgTree t;
    WaveCfg *r1 = t.Wave(&t.cfg, 1, QStringLiteral("r1"));
    WaveCfg *r2 = t.Wave(&t.cfg, 2, QStringLiteral("r2"));
    WaveCfg *r3 = t.Wave(&t.cfg, 3, QStringLiteral("r3"));
    t.reorder.SwapObjects({r1, r2, r3});
    // The rows trade places in reverse: of three, the first and last change and the middle one
    // stays. A single row is left as it is.
    QCOMPARE(t.Shape(), QStringLiteral("r3(3) r2(2) r1(1)"));
    t.reorder.SwapObjects(QVector<CfgObject *>{t.cfg.Children()[0], t.cfg.Children()[1]});
    QCOMPARE(t.Shape(), QStringLiteral("r2(2) r3(3) r1(1)"));
    t.reorder.SwapObjects({t.cfg.Children()[0]});
    QCOMPARE(t.Shape(), QStringLiteral("r2(2) r3(3) r1(1)"));
}

void TestObjectReorder::makeGroup()
{
    CfgTree t;
    t.Wave(&t.cfg, 1, QStringLiteral("a"));
    WaveCfg *b = t.Wave(&t.cfg, 2, QStringLiteral("b"));
    WaveCfg *c = t.Wave(&t.cfg, 3, QStringLiteral("c"));
    // The group gets copies and the originals stay in place, so the caller deletes them afterwards
    // to complete the move.
    t.reorder.MakeGroup(QStringLiteral("g"), {b, c});
    t.reorder.DeleteObjects({b, c}, false, false);
    QCOMPARE(t.Shape(), QStringLiteral("a(1) g[b(2) c(3)]"));
}

void TestObjectReorder::aDeletedHeldRowIsNotPasted()
{
    CfgTree t;
    WaveCfg *a = t.Wave(&t.cfg, 1, QStringLiteral("a"));
    t.Wave(&t.cfg, 2, QStringLiteral("b"));
    t.reorder.SetObjects({a}, false);
    t.reorder.DeleteObjects({a}, false, false);
    // Deleting a row also drops it from the held rows, so this paste adds nothing.
    t.reorder.PasteAt(nullptr, false);
    QCOMPARE(t.Shape(), QStringLiteral("b(2)"));
}

void TestObjectReorder::swapBusEdit()
{
    CfgTree t;
    t.Wave(&t.cfg, 9, QStringLiteral("x"));
    WaveCfg *bus = t.Wave(&t.cfg, 1, QStringLiteral("bus"));
    bus->SetRadix(0);
    t.Wave(bus, 11, QStringLiteral("bus[0]"));
    t.Wave(bus, 12, QStringLiteral("bus[1]"));
    // A hidden wave already has signal 5, the one the swap yields. It is gone from the hidden list
    // afterwards, leaving one row for that signal.
    auto *stale = new WaveCfg;
    stale->SetSignalId(5);
    t.cfg.GetHiddenWaves()->Add(stale);
    SwapBusTreeEdit edit(&t.intf, &t.cfg, &t.reorder);
    edit.SetSourceWave(bus);
    edit.SetNewSignalId(5);
    QCOMPARE(edit.Execute(), 0);
    // The new wave takes the old one's place with its bits reversed and its radix kept; the
    // original goes to the hidden list with its bits in their old order.
    QCOMPARE(t.Shape(), QStringLiteral("x(9) bus(5)~[bus[1](12) bus[0](11)] | bus(1)[bus[0](11) bus[1](12)]"));
    QCOMPARE(t.cfg.FindWaveBySignalId(5)->GetRadix(), 0);
}

void TestObjectReorder::splitBusEdit()
{
    CfgTree t;
    WaveCfg *bus = t.Wave(&t.cfg, 1, QStringLiteral("data"));
    t.Wave(&t.cfg, 9, QStringLiteral("x"));
    SplitBusTreeEdit edit(&t.intf, &t.cfg, &t.reorder);
    edit.SetSourceWave(bus);
    // The ids are listed from bit 0 upwards, and the bits take the place of the bus in that order.
    edit.SetDstIds({20, 21, 22});
    QCOMPARE(edit.Execute(), 0);
    QCOMPARE(t.Shape(), QStringLiteral("data[0](20) data[1](21) data[2](22) x(9) | data(1)"));

    // A swapped bus names its bits as they were before the swap.
    CfgTree s;
    WaveCfg *swapped = s.Wave(&s.cfg, 1, QStringLiteral("d"));
    swapped->SetSwappedBus(true);
    SplitBusTreeEdit second(&s.intf, &s.cfg, &s.reorder);
    second.SetSourceWave(swapped);
    second.SetDstIds({20, 21});
    second.Execute();
    // The index runs down instead: with two bits, the first id 20 is d[1] and 21 is d[0].
    QCOMPARE(s.Shape(), QStringLiteral("d[1](20) d[0](21) | d(1)~"));

    // The bits of an earlier expand move out as they are (names, colours, signals); the ids given
    // are not looked at.
    CfgTree e;
    WaveCfg *expanded = e.Wave(&e.cfg, 1, QStringLiteral("d"));
    e.Wave(expanded, 31, QStringLiteral("mine1"))->SetNameColor(QColor(1, 2, 3, 4));
    e.Wave(expanded, 30, QStringLiteral("mine0"));
    SplitBusTreeEdit third(&e.intf, &e.cfg, &e.reorder);
    third.SetSourceWave(expanded);
    third.SetDstIds({40, 41});
    third.Execute();
    QCOMPARE(e.Shape(), QStringLiteral("mine1(31) mine0(30) | d(1)"));
    QCOMPARE(e.cfg.FindWaveBySignalId(31)->GetNameColor(), QColor(1, 2, 3, 4));
}

void TestObjectReorder::expandBusEdit()
{
    CfgTree t;
    WaveCfg *bus = t.Wave(&t.cfg, 1, QStringLiteral("data"));
    t.Wave(bus, 99, QStringLiteral("old"));
    ExpandBusTreeEdit edit(&t.intf, &t.cfg, &t.reorder);
    edit.SetSourceWave(bus);
    // The ids again start at bit 0, but the expanded rows are listed from the highest bit down, so
    // 22 comes first. The earlier child is replaced.
    edit.SetDstIds({20, 21, 22});
    edit.Execute();
    QCOMPARE(t.Shape(), QStringLiteral("data(1)[data[2](22) data[1](21) data[0](20)]"));
    const int firstId = bus->Children()[0]->GetObjectId();
    // A second run finds rows for the same ids and keeps them, as the unchanged object id shows.
    edit.Execute();
    QCOMPARE(bus->Children()[0]->GetObjectId(), firstId);
}

void TestObjectReorder::createBusEdit()
{
    CfgTree t;
    WaveCfg *bus = t.Wave(&t.cfg, 1, QStringLiteral("bus"));
    WaveCfg *bit = t.Wave(bus, 11, QStringLiteral("bus[0]"));
    WaveCfg *a = t.Wave(&t.cfg, 2, QStringLiteral("a"));
    a->SetRadix(0);
    WaveCfg *b = t.Wave(&t.cfg, 3, QStringLiteral("b"));
    bus->SetExpanded(true);
    t.cfg.UpdateDisplayedObjects();
    CreateBusTreeEdit edit(&t.intf, &t.cfg, &t.reorder);
    edit.SetWaves({a, b, bit});
    edit.SetNewSignalId(40);
    edit.SetBusName(QStringLiteral("addr"));
    edit.Execute();
    // The bit of the other bus stays where it is; the top-level waves became members.
    QCOMPARE(t.Shape(), QStringLiteral("bus(1)[bus[0](11)] addr[2..0](40)[a(2) b(3) bus[0](11)]"));
    // The radix set on a, the first wave, carries over to the bus; the width is 3 for three
    // members.
    QCOMPARE(t.cfg.FindWaveBySignalId(40)->GetRadix(), 0);
    QCOMPARE(t.cfg.FindWaveBySignalId(40)->GetWidthInBits(), 3);

    // A first selected wave with rows of its own: the bus starts with clones of them, then the members.
    CfgTree c;
    WaveCfg *p = c.Wave(&c.cfg, 2, QStringLiteral("p"));
    c.Wave(p, 21, QStringLiteral("p.x"));
    WaveCfg *q = c.Wave(&c.cfg, 3, QStringLiteral("q"));
    CreateBusTreeEdit withRows(&c.intf, &c.cfg, &c.reorder);
    withRows.SetWaves({p, q});
    withRows.SetNewSignalId(40);
    withRows.SetBusName(QStringLiteral("n"));
    withRows.Execute();
    QCOMPARE(c.Shape(), QStringLiteral("n[1..0](40)[p.x(21) p(2)[p.x(21)] q(3)]"));

    // The create-bus dialog proposes names that already carry the range: it is not added twice.
    const struct { const char *name; int width; const char *bus; } names[] = {
        {"addr", 3, "addr[2..0]"},     {"d[2..0]", 3, "d[2..0]"},   {"d[0][2..0]", 3, "d[0][2..0]"},
        {"x[3]", 2, "x[3][1..0]"},     {"q[7..4]", 4, "q[7..4]"},   {"r[2..0]_n", 3, "r[2..0]_n[2..0]"},
        {"", 1, "[0..0]"},
    };
    // BusName appends [width-1..0] unless the name already ends in a range. An index such as [3]
    // is no range, and a range in the middle, as in r[2..0]_n, does not count, so both get the
    // suffix. An empty name of width 1 becomes just [0..0].
    for (const auto &n : names)
        QCOMPARE(CreateBusTreeEdit::BusName(QString::fromLatin1(n.name), n.width), QString::fromLatin1(n.bus));
}

QTEST_MAIN(TestObjectReorder)
#include "tst_ObjectReorder.moc"
