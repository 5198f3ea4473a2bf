// The action list of a wave configuration: reading, validity for a capture writer, and the
// arrangement by dependency.

#include "sigdb/actions/ActionTree.h"
#include "sigdb/actions/TolvexCfg.h"
#include "sigdb/actions/TolvexCfgAction.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Both ends are included: Range(1, 6) gives 1 to 6, and a `from` above `to` gives an empty list.
// The tests pass the result as the ids of the captured signals.
QList<qint32> Range(qint32 from, qint32 to)
{
    QList<qint32> ids;
    for (qint32 i = from; i <= to; ++i)
        ids.append(i);
    return ids;
}

// Puts the action elements into the root's own SdfActionList, next to an empty Waves element. The
// text goes in unescaped, so a caller can also add foreign elements.
QByteArray Cfg(const QByteArray &actions)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE SdbCfg>\n<SdbCfg>\n<Waves/>\n<SdfActionList>\n"
           + actions + "</SdfActionList>\n</SdbCfg>\n";
}

// Keeps hand-made actions alive for tests that fill an ActionTree without a file. `list` holds
// plain pointers in the order added; they stay good while `actions` grows, because only the
// unique_ptrs move, not the objects. Declare it before the tree, so that it is destroyed after it.
struct Owned
{
    std::vector<std::unique_ptr<TolvexCfgAction>> actions;
    QList<TolvexCfgAction *> list;

    TolvexCfgAction *Add(int type, const QList<qint32> &sources, const QList<qint32> &destinations)
    {
        actions.push_back(std::make_unique<TolvexCfgAction>());
        TolvexCfgAction *a = actions.back().get();
        a->SetType(type);
        a->SetSrcIds(sources);
        a->SetDstIds(destinations);
        list.append(a);
        return a;
    }
};

} // namespace

// Checks the action list at two depths: through TolvexCfg, from XML text written to a file up to
// the actions found per level, and through ActionTree alone, with actions built in memory. Where
// an action is placed and whether it is valid are separate questions: placement follows from where
// its sources come from, and IsValid judges the action against the captured ids.
class TestTolvexCfg : public QObject
{
    Q_OBJECT

private slots:
    void readsActionsAndJudgesThem_data();
    void readsActionsAndJudgesThem();
    void unreadableFilesGiveMinusOne_data();
    void unreadableFilesGiveMinusOne();
    void onlyTheRootsListsCountAndTheLastOneWins();
    void treePlacesProducersBeforeConsumers();
    void cyclesTerminateWithTheirActionsLeftOut();
    void longChainsListedBackwardsArePlacedQuickly();

private:
    // One directory serves all tests and data rows, so files outlive the row that wrote them. Each
    // test function uses a file name of its own.
    QTemporaryDir m_dir;
};

// The captured signals are 1 to 6 in every row. The types read as CreateBus 0, ExpandBus 1,
// SplitBus 2, SwapBus 3 and anything else -1. `valid` is the expected verdict of IsValid, not
// whether the action can be read.
void TestTolvexCfg::readsActionsAndJudgesThem_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<qint32>>("sources");
    QTest::addColumn<QList<qint32>>("destinations");
    QTest::addColumn<bool>("valid");

    QTest::newRow("bus of 3,4,5 into 9")
        << QByteArray("<SdfAction Type=\"CreateBus\" SrcIds=\"3,4,5\" DstId=\"9\"/>") << 0
        << QList<qint32>{3, 4, 5} << QList<qint32>{9} << true;
    QTest::newRow("bus of 3,5: not consecutive")
        << QByteArray("<SdfAction Type=\"CreateBus\" SrcIds=\"3,5\" DstId=\"9\"/>") << 0
        << QList<qint32>{3, 5} << QList<qint32>{9} << false;
    QTest::newRow("bus into 4: exists")
        << QByteArray("<SdfAction Type=\"CreateBus\" SrcIds=\"3,4,5\" DstId=\"4\"/>") << 0
        << QList<qint32>{3, 4, 5} << QList<qint32>{4} << false;
    QTest::newRow("bus of 5,6,7: 7 is not captured")
        << QByteArray("<SdfAction Type=\"CreateBus\" SrcIds=\"5,6,7\" DstId=\"9\"/>") << 0
        << QList<qint32>{5, 6, 7} << QList<qint32>{9} << false;
    // Were the empty part read as 0, the sources would be 3, 0, 4, neither consecutive nor all
    // captured, and the bus would be invalid.
    QTest::newRow("empty part skipped")
        << QByteArray("<SdfAction Type=\"CreateBus\" SrcIds=\"3,,4\" DstId=\"9\"/>") << 0
        << QList<qint32>{3, 4} << QList<qint32>{9} << true;
    QTest::newRow("split 2 into 10..13")
        << QByteArray("<SdfAction Type=\"SplitBus\" SrcId=\"2\" DstIds=\"10,11,12,13\"/>") << 2
        << QList<qint32>{2} << QList<qint32>{10, 11, 12, 13} << true;
    QTest::newRow("split into 6,7: 6 exists")
        << QByteArray("<SdfAction Type=\"SplitBus\" SrcId=\"2\" DstIds=\"6,7\"/>") << 2
        << QList<qint32>{2} << QList<qint32>{6, 7} << false;
    QTest::newRow("expand into 7,9: not consecutive")
        << QByteArray("<SdfAction Type=\"ExpandBus\" SrcId=\"2\" DstIds=\"7,9\"/>") << 1
        << QList<qint32>{2} << QList<qint32>{7, 9} << false;
    // Source 2 is captured and 20 is a new id, so the type alone makes this one invalid.
    QTest::newRow("swap: never")
        << QByteArray("<SdfAction Type=\"SwapBus\" SrcId=\"2\" DstId=\"20\"/>") << 3
        << QList<qint32>{2} << QList<qint32>{20} << false;
    // 0 lies outside the captured 1 to 6, so this action is expected to be invalid and also absent
    // from level 0.
    QTest::newRow("not a number reads 0")
        << QByteArray("<SdfAction Type=\"SplitBus\" SrcId=\"x\" DstIds=\"10\"/>") << 2
        << QList<qint32>{0} << QList<qint32>{10} << false;
    // The expected lists are empty although the element names 2 and 10. With no sources the row
    // expects nothing at level 0, and only the probe is judged.
    QTest::newRow("unknown type")
        << QByteArray("<SdfAction Type=\"Mirror\" SrcId=\"2\" DstIds=\"10\"/>") << -1
        << QList<qint32>{} << QList<qint32>{} << false;
}

void TestTolvexCfg::readsActionsAndJudgesThem()
{
    QFETCH(QByteArray, action);
    QFETCH(int, type);
    QFETCH(QList<qint32>, sources);
    QFETCH(QList<qint32>, destinations);
    QFETCH(bool, valid);

    const QString path = m_dir.filePath(QStringLiteral("one.cfg"));
    QVERIFY(TestFiles::Write(path, Cfg(action + "\n<Other/>\n")));
    TolvexCfg cfg(Range(1, 6), path);
    QVERIFY(cfg.Exists());
    QCOMPARE(cfg.ReadFile(), 0);

    // Read back whatever the tree holds, and the action itself through a second, unfiltered
    // look: an action on captured signals sits at level 0.
    QList<TolvexCfgAction *> level0;
    cfg.GetActions(0, level0);
    // std::all_of is true for an empty list, so the test for emptiness is needed: an action
    // without sources has no place at level 0.
    const bool onCaptured = !sources.isEmpty() && std::all_of(sources.cbegin(), sources.cend(),
                                                             [](qint32 id) { return id >= 1 && id <= 6; });
    // An invalid action still counts here: the bus of 3,5 is expected at level 0 and refused only
    // by IsValid. A failed comparison leaves the function, so level0[0] below exists whenever
    // onCaptured is true.
    QCOMPARE(level0.size(), onCaptured ? 1 : 0);
    // Built from the row's expected values, not from the file, so that IsValid is also tried on
    // rows whose action is not at level 0, such as the bus of 5,6,7.
    TolvexCfgAction probe;
    probe.SetType(type);
    probe.SetSrcIds(sources);
    probe.SetDstIds(destinations);
    if (onCaptured) {
        QCOMPARE(level0[0]->GetType(), type);
        QCOMPARE(level0[0]->GetSrcIds(), sources);
        QCOMPARE(level0[0]->GetDstIds(), destinations);
        QCOMPARE(TolvexCfgAction::IsValid(level0[0], Range(1, 6)), valid);
    }
    QCOMPARE(TolvexCfgAction::IsValid(&probe, Range(1, 6)), valid);
}

void TestTolvexCfg::unreadableFilesGiveMinusOne_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("not XML") << QByteArray("1,2,3\n") << true;
    QTest::newRow("broken tag") << QByteArray("<SdbCfg><SdfActionList><SdfAction Type=") << true;
    // Nesting that overflows QDom's recursive parser (it crashed the capture's conversion thread).
    QTest::newRow("30000 nested elements")
        << QByteArray("<SdbCfg><SdfActionList><SdfAction Type=\"SwapBus\" SrcId=\"1\" DstId=\"7\"/>"
                      "</SdfActionList>")
               + QByteArray("<g>").repeated(30000) + QByteArray("</g>").repeated(30000)
               + QByteArray("</SdbCfg>")
        << true;
}

void TestTolvexCfg::unreadableFilesGiveMinusOne()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    const QString path = m_dir.filePath(QStringLiteral("bad.cfg"));
    // The rows share this path. A file left by an earlier row would make Exists() true for a row
    // that creates none.
    QFile::remove(path);
    if (create)
        QVERIFY(TestFiles::Write(path, content));
    TolvexCfg cfg(Range(1, 6), path);
    QCOMPARE(cfg.Exists(), create);
    QCOMPARE(cfg.ReadFile(), -1);
    // A failed read must leave no actions behind. The nested row shows this best: its swap of
    // captured signal 1 is complete before the nesting starts, so a reader that kept what it had
    // so far would return it here.
    QList<TolvexCfgAction *> actions;
    cfg.GetActions(0, actions);
    QVERIFY(actions.isEmpty());
}

// Of the three lists, the first (1 into 10) is replaced by the last (2 into 20), not merged with
// it, and the one inside Group (3 into 30) does not count.
void TestTolvexCfg::onlyTheRootsListsCountAndTheLastOneWins()
{
    const QString path = m_dir.filePath(QStringLiteral("lists.cfg"));
    QVERIFY(TestFiles::Write(path, "<SdbCfg>"
                                   "<SdfActionList><SdfAction Type=\"SplitBus\" SrcId=\"1\" DstIds=\"10\"/></SdfActionList>"
                                   "<Group><SdfActionList><SdfAction Type=\"SplitBus\" SrcId=\"3\" DstIds=\"30\"/></SdfActionList></Group>"
                                   "<SdfActionList><SdfAction Type=\"SplitBus\" SrcId=\"2\" DstIds=\"20\"/></SdfActionList>"
                                   "</SdbCfg>"));
    TolvexCfg cfg(Range(1, 6), path);
    QCOMPARE(cfg.ReadFile(), 0);
    QList<TolvexCfgAction *> actions;
    cfg.GetActions(0, actions);
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions[0]->GetSrcIds(), QList<qint32>{2});
}

void TestTolvexCfg::treePlacesProducersBeforeConsumers()
{
    Owned o;
    // B splits the bus A creates; B is listed first.
    TolvexCfgAction *b = o.Add(2, {20}, {30, 31});
    TolvexCfgAction *a = o.Add(0, {3, 4}, {20});
    TolvexCfgAction *c = o.Add(2, {1}, {40});
    TolvexCfgAction *stray = o.Add(2, {99}, {50});    // 99: neither captured nor produced
    TolvexCfgAction *empty = o.Add(0, {}, {60});      // no sources: left out
    TolvexCfgAction *d = o.Add(3, {30, 31}, {70});    // both made by b: under b
    TolvexCfgAction *mixed = o.Add(3, {30, 5}, {80}); // one made, one captured: left out
    ActionTree tree;
    tree.Insert(Range(1, 6), o.list);

    QList<TolvexCfgAction *> level0, level1, level2, level3;
    tree.CollectLevel(0, level0);
    tree.CollectLevel(1, level1);
    tree.CollectLevel(2, level2);
    tree.CollectLevel(3, level3);
    // Both use captured signals only, and they keep their order in the list. That b was listed
    // ahead of its producer a does not matter: 3,4 make 20 at level 0, 20 makes 30,31 at level 1,
    // and d takes those at level 2.
    QCOMPARE(level0, (QList<TolvexCfgAction *>{a, c}));
    QCOMPARE(level1, QList<TolvexCfgAction *>{b});
    QCOMPARE(level2, QList<TolvexCfgAction *>{d});
    // Nothing takes d's output 70, so the tree ends at level 2; asking for a deeper level is
    // allowed and adds nothing.
    QVERIFY(level3.isEmpty());
    for (TolvexCfgAction *left : {stray, empty, mixed})
        QVERIFY(!level0.contains(left) && !level1.contains(left) && !level2.contains(left));

    // Inserting again after a clear gives the same tree.
    tree.Clear();
    // Uses the same action objects again, so Clear() has to leave them alive: they belong to `o`,
    // not to the tree. The comparison below is of pointers, so it checks identity and order.
    tree.Insert(Range(1, 6), o.list);
    QList<TolvexCfgAction *> again;
    tree.CollectLevel(0, again);
    QCOMPARE(again, level0);
}

void TestTolvexCfg::cyclesTerminateWithTheirActionsLeftOut()
{
    // As a crafted file can hold them: a pair feeding each other and an action behind the
    // cycle stay out; a swap onto its own source (SrcId = DstId) and an unrelated action get
    // their places.
    const QString path = m_dir.filePath(QStringLiteral("cycle.cfg"));
    QVERIFY(TestFiles::Write(path, Cfg("<SdfAction Type=\"SwapBus\" SrcId=\"10\" DstId=\"11\"/>\n"
                                       "<SdfAction Type=\"SwapBus\" SrcId=\"11\" DstId=\"10\"/>\n"
                                       "<SdfAction Type=\"SwapBus\" SrcId=\"3\" DstId=\"3\"/>\n"
                                       "<SdfAction Type=\"SplitBus\" SrcId=\"11\" DstIds=\"12\"/>\n"
                                       "<SdfAction Type=\"SplitBus\" SrcId=\"2\" DstIds=\"20\"/>\n")));
    TolvexCfg cfg(Range(1, 11), path);
    QCOMPARE(cfg.ReadFile(), 0);
    QList<TolvexCfgAction *> all;
    // One list gathers the levels, which relies on GetActions adding to what the list already
    // holds.
    for (int level = 0; level < 4; ++level)
        cfg.GetActions(level, all);
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[0]->GetDstIds(), QList<qint32>{3});
    QCOMPARE(all[1]->GetDstIds(), QList<qint32>{20});
    // Having a place does not make an action valid: the swap of 3 onto itself is in the tree, yet
    // IsValid refuses it.
    QVERIFY(!TolvexCfgAction::IsValid(all[0], Range(1, 11)));
}

void TestTolvexCfg::longChainsListedBackwardsArePlacedQuickly()
{
    // 5,000 actions, each splitting the output of the one listed after it.
    Owned o;
    const int n = 5000;
    // Action i turns 1000 + i into 1001 + i, so the first one listed turns 5999 into 6000 and is
    // the deepest, while the last one listed starts from the captured 1000. This is the worst
    // order for placing by repeated passes over the list: each pass would find just one more
    // action, 5,000 passes in all.
    for (int i = n - 1; i >= 0; --i)
        o.Add(2, {1000 + i}, {1000 + i + 1});
    QElapsedTimer timer;
    timer.start();
    ActionTree tree;
    tree.Insert({1000}, o.list);
    QList<TolvexCfgAction *> level0, deep;
    tree.CollectLevel(0, level0);
    // Action i belongs at level i, so the last level, 4999, holds only the action that makes 6000.
    tree.CollectLevel(n - 1, deep);
    QCOMPARE(level0.size(), 1);
    QCOMPARE(level0[0]->GetSrcIds(), QList<qint32>{1000});
    QCOMPARE(deep.size(), 1);
    QCOMPARE(deep[0]->GetDstIds(), QList<qint32>{1000 + n});
    // The limit covers the insertion and both lookups, but not the building of the list. It is
    // wide, so that a slow machine passes and only work growing far faster than the chain fails.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

// Runs with a QCoreApplication, so no display is needed. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTolvexCfg)
#include "tst_TolvexCfg.moc"
