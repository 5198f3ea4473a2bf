/*
 * Runs bus edits against a small signal database in a temporary file and checks how the tree of
 * recorded edits merges, orders, replays, reads and writes them. The tree hangs an edit below the
 * one that makes its source signal, so level 0 works on signals already there and level 1 on what
 * level 0 makes. Db writes and opens the file, and each test requires its ok flag before going on.
 */
#include "viewer/config/file/CfgXmlNode.h"
#include "viewer/config/actions/SdfActionCreateBus.h"
#include "viewer/config/actions/SdfActionExpandBus.h"
#include "viewer/config/actions/SdfActionSplitBus.h"
#include "viewer/config/actions/SdfActionSwapBus.h"
#include "viewer/config/actions/SdfActionTree.h"
#include "viewer/config/SdfIntf.h"

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDefinition.h"

#include "support/SmallSdf.h"
#include "support/TestFiles.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// bus (1), data (2), bits a (3) and b (4).
bool WriteDatabase(const QString &path)
{
    return SmallSdf::Write(path,
                           {SmallSdf::Row(0x01, 5, 0, 1), SmallSdf::Row(0x02, 10, 1, 0),
                            SmallSdf::Row(0x80, 3, 1, 1)},
                           {0, 3, 9}, 20);
}

CfgXmlNode ListElement(const QByteArray &actions)
{
    CfgXmlNode list;
    CfgXmlNode::Parse("<SdfActionList>" + actions + "</SdfActionList>", 1, &list);
    return list;
}

struct Db
{
    // A file left at the path is removed first. The database is opened only if it was written, and
    // ok stays false when either step fails.
    explicit Db(const QString &path)
    {
        QFile::remove(path);
        ok = WriteDatabase(path) && intf.Open(new SdfFileLocal(path)) == 0;
    }
    SdfIntf intf;
    bool ok = false;
};

} // namespace

class TestSdfActionTree : public QObject
{
    Q_OBJECT

private slots:
    void newEditsMergeWithRecordedOnes();
    void recordedEditsAreReplayedInDependencyOrder();
    void aFailingReplayIsLoggedAndKept();
    void listsReadWriteAndSkip();

private:
    // One directory serves the whole class, so each test uses a file name of its own.
    QTemporaryDir m_dir;
};

void TestSdfActionTree::newEditsMergeWithRecordedOnes()
{
    Db db(m_dir.filePath(QStringLiteral("merge.sdf")));
    QVERIFY(db.ok);
    SdfActionTree tree(&db.intf);

    // A first swap of the bus is applied and recorded.
    auto *swap = new SdfActionSwapBus(&db.intf);
    swap->SetSrcId(1);
    swap->SetDstId(1);
    bool sameSource = false;
    QVERIFY(!tree.MergeAction(swap, &sameSource));
    // 0 leaves the choice of the id to Apply, which takes 5, the first after the four existing
    // signals. The query above found nothing to merge with because the tree was still empty.
    swap->SetDstId(0);
    QCOMPARE(swap->Apply(nullptr), 0);
    QCOMPARE(swap->GetDstId(), 5u);
    tree.AddChild(swap);
    // Each applied edit in this test is recorded with AddChild and followed by a Reopen before the
    // next query is put to the tree.
    QCOMPARE(db.intf.Reopen(), 0);

    // Swapping the bus again: the recorded swap answers, same source.
    SdfActionSwapBus again(&db.intf);
    again.SetSrcId(1);
    again.SetDstId(1);
    // A merge fills in the caller's action: its destination was 1 and is now 5, the signal made by
    // the recorded swap, so the existing copy can be used.
    QVERIFY(tree.MergeAction(&again, &sameSource));
    QVERIFY(sameSource);
    QCOMPARE(again.GetDstId(), 5u);
    // Swapping the copy: the swap that made it answers with its source.
    SdfActionSwapBus ofCopy(&db.intf);
    ofCopy.SetSrcId(5);
    ofCopy.SetDstId(5);
    // Signal 5 is itself the swapped copy of 1, so swapping it leads back to the original: the
    // source is rewritten to 1 and sameSource is false.
    QVERIFY(tree.MergeAction(&ofCopy, &sameSource));
    QVERIFY(!sameSource);
    QCOMPARE(ofCopy.GetSrcId(), 1u);

    // An expand made the data bits; a split of data is no merge by class, but its bits exist.
    auto *expand = new SdfActionExpandBus(&db.intf);
    expand->SetSrcId(2);
    QCOMPARE(expand->Apply(nullptr), 0);
    const QVector<quint32> bits = expand->GetDstIds();
    QCOMPARE(bits.size(), 4);
    tree.AddChild(expand);
    QCOMPARE(db.intf.Reopen(), 0);
    SdfActionSplitBus split(&db.intf);
    split.SetSrcId(2);
    // Without ids the split matches nothing; once it carries the four bits of the expand, the tree
    // finds them as already made.
    QVERIFY(!tree.MergeAction(&split, &sameSource));
    split.SetDstIds(bits);
    QVERIFY(tree.MergeAction(&split, &sameSource));

    // A bus of a and b merges in the same order only.
    auto *create = new SdfActionCreateBus(&db.intf);
    create->SetSrcIds({3, 4});
    QCOMPARE(create->Apply(nullptr), 0);
    tree.AddChild(create);
    QCOMPARE(db.intf.Reopen(), 0);
    SdfActionCreateBus same(&db.intf);
    same.SetSrcIds({3, 4});
    QVERIFY(tree.MergeAction(&same, &sameSource));
    QCOMPARE(same.GetDstId(), create->GetDstId());
    SdfActionCreateBus reversed(&db.intf);
    reversed.SetSrcIds({4, 3});
    QVERIFY(!tree.MergeAction(&reversed, &sameSource));
}

void TestSdfActionTree::recordedEditsAreReplayedInDependencyOrder()
{
    Db db(m_dir.filePath(QStringLiteral("replay.sdf")));
    QVERIFY(db.ok);
    SdfActionTree tree(&db.intf);
    // The split of the swapped copy is listed before the swap that makes the copy.
    tree.ReadXml(ListElement("<SdfAction Type=\"SplitBus\" SrcId=\"20\" DstIds=\"30,31,32,33,34,35,36,37\"/>"
                             "<SdfAction Type=\"SwapBus\" SrcId=\"1\" DstId=\"20\"/>"));
    QList<SdfActionNode *> level0, level1;
    tree.NodesAtLevel(0, level0);
    tree.NodesAtLevel(1, level1);
    // The swap makes 20 and the split takes 20 as its source, so the split lands one level below,
    // whatever the order in the list.
    QCOMPARE(level0.size(), 1);
    QCOMPARE(level1.size(), 1);
    QCOMPARE(level0[0]->GetAction()->TypeText(), QStringLiteral("SwapBus"));
    QCOMPARE(level1[0]->GetAction()->TypeText(), QStringLiteral("SplitBus"));
    QCOMPARE(level0[0]->IsPending(), 1);
    QCOMPARE(level1[0]->IsPending(), 1);

    QStringList shown;
    connect(&tree, &SdfActionTree::ShowProgressBusDialog, this,
            [&](const QString &text, bool show) { shown << (show ? text : QStringLiteral("-")); });
    bool changed = false;
    // Parents run before children, which the split needs: signal 20 does not exist until the swap
    // has been applied. Each edit shows its progress text and takes it down again before the next
    // begins.
    QCOMPARE(tree.ApplyActions(nullptr, &changed), 0);
    QVERIFY(changed);
    QCOMPARE(shown, (QStringList{"Swapping bus...", "-", "Splitting bus...", "-"}));
    // No Reopen is called here: after ApplyActions the interface already knows the new signals.
    QVERIFY(db.intf.GetSignalDefinition(20) != nullptr);
    QCOMPARE(db.intf.GetSignalDefinition(20)->GetFlags(), 0x2010u);
    // The ids go to the bits in order, so 37, the eighth from 30, is bit 7.
    QCOMPARE(db.intf.GetSignalDefinition(37)->GetName(), QStringLiteral("bus[7]"));

    // Read again over the database that now has them: nothing pending.
    SdfActionTree again(&db.intf);
    again.ReadXml(ListElement("<SdfAction Type=\"SwapBus\" SrcId=\"1\" DstId=\"20\"/>"
                              "<SdfAction Type=\"SplitBus\" SrcId=\"20\" DstIds=\"30,31,32,33,34,35,36,37\"/>"));
    QList<SdfActionNode *> nodes;
    again.NodesAtLevel(0, nodes);
    // NodesAtLevel appends to the list, which therefore holds the nodes of both levels.
    again.NodesAtLevel(1, nodes);
    QCOMPARE(nodes.size(), 2);
    QCOMPARE(nodes[0]->IsPending() + nodes[1]->IsPending(), 0);
    changed = false;
    QCOMPARE(again.ApplyActions(nullptr, &changed), 0);
    QVERIFY(!changed);
}

void TestSdfActionTree::aFailingReplayIsLoggedAndKept()
{
    const QString path = m_dir.filePath(QStringLiteral("fail.sdf"));
    Db db(path);
    QVERIFY(db.ok);
    const QByteArray before = TestFiles::Read(path);
    SdfActionTree tree(&db.intf);
    // Recorded ids of which one now names an existing signal (3): the engine refuses them.
    tree.ReadXml(ListElement("<SdfAction Type=\"SplitBus\" SrcId=\"2\" DstIds=\"40,3,41,42\"/>"));
    QStringList warnings;
    connect(&tree, &SdfActionTree::Log, this,
            [&](const QString &text, VelLog::MessageType type, bool) {
                if (type == VelLog::Warning)
                    warnings << text;
            });
    bool changed = false;
    // A refused edit does not make the replay fail: the result is still 0, one warning names the
    // edit's type, the file stays the same byte for byte, and the edit remains recorded.
    QCOMPARE(tree.ApplyActions(nullptr, &changed), 0);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(QStringLiteral("SplitBus")), qPrintable(warnings[0]));
    QCOMPARE(TestFiles::Read(path), before);
    QList<SdfAction *> kept;
    tree.CollectDescendantActions(kept);
    QCOMPARE(kept.size(), 1);
}

void TestSdfActionTree::listsReadWriteAndSkip()
{
    Db db(m_dir.filePath(QStringLiteral("xml.sdf")));
    QVERIFY(db.ok);
    SdfActionTree empty(&db.intf);
    CfgXmlNode emptyRoot(QStringLiteral("Root"));
    empty.WriteXml(emptyRoot);
    // An empty tree adds no list element at all.
    QVERIFY(emptyRoot.Children().empty());

    SdfActionTree tree(&db.intf);
    tree.ReadXml(ListElement("<SdfAction Type=\"SwapBus\" SrcId=\"1\" DstId=\"20\"/>"
                             "<SdfAction Type=\"Mirror\" SrcId=\"1\" DstId=\"21\"/>"
                             "<Other Type=\"SwapBus\" SrcId=\"2\" DstId=\"22\"/>"
                             "<SdfAction Type=\"ExpandBus\" SrcId=\"2\" DstIds=\"23,,24,25,26\"/>"
                             "<SdfAction Type=\"CreateBus\" SrcIds=\"3,4\" DstId=\"27\"/>"
                             "<SdfAction Type=\"SplitBus\" SrcId=\"20\"/>"
                             // a pair feeding each other, not in the database: never placed
                             "<SdfAction Type=\"SwapBus\" SrcId=\"50\" DstId=\"51\"/>"
                             "<SdfAction Type=\"SwapBus\" SrcId=\"51\" DstId=\"50\"/>"
                             // no ids at all: the source reads as 0, which nothing provides
                             "<SdfAction Type=\"CreateBus\"/>"));
    // The three are the two swaps feeding each other and the CreateBus without ids. The unknown
    // type Mirror and the element named Other are not counted, as they are dropped on reading.
    QCOMPARE(tree.UnplacedCount(), 3);
    CfgXmlNode output(QStringLiteral("Root"));
    tree.WriteXml(output);
    QDomDocument document;
    const QDomElement root = output.ToElement(document);
    document.appendChild(root);
    const QDomElement list = root.firstChildElement(QStringLiteral("SdfActionList"));
    QStringList written;
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QStringList attributes;
        // A fixed order of names makes the comparison independent of the order in which the
        // attributes are stored.
        for (const char *name : {"Type", "SrcId", "SrcIds", "DstId", "DstIds"}) {
            if (e.hasAttribute(QString::fromLatin1(name)))
                attributes << QStringLiteral("%1=%2").arg(QString::fromLatin1(name), e.attribute(QString::fromLatin1(name)));
        }
        written << attributes.join(QLatin1Char(' '));
    }
    // Edits are written parent first: the split of 20 was listed sixth and now follows the swap
    // that makes 20. The empty entry in "23,,24" is gone, missing ids come out as an empty DstIds,
    // and unplaced edits are not written.
    QCOMPARE(written, (QStringList{"Type=SwapBus SrcId=1 DstId=20",
                                   "Type=SplitBus SrcId=20 DstIds=",
                                   "Type=ExpandBus SrcId=2 DstIds=23,24,25,26",
                                   "Type=CreateBus SrcIds=3,4 DstId=27"}));
}

QTEST_GUILESS_MAIN(TestSdfActionTree)
#include "tst_SdfActionTree.moc"
