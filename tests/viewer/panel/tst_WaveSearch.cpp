/*
 * Checks searches that move a marker between signal changes and between capture triggers, against
 * a small database whose changes fall at known samples. Two database files are written and opened
 * once, before the tests run, and the tests then share them. Each test builds its own row tree and
 * marker on top of one of them, so selection and marker never carry over between tests. A search
 * reads and moves the marker through callbacks into that harness, so a test sets the marker, calls
 * the search, then compares both the result and where the marker ended up.
 */
#include "viewer/panel/search/WaveSearch.h"

#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/SdfIntf.h"

#include "support/CfgTree.h"
#include "support/ViewerTestDb.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// clk, cnt, k of the viewer test database as rows; the marker a plain number.
struct Navigator
{
    explicit Navigator(SdfIntf *sdf)
    {
        clk = t.Wave(&t.cfg, ViewerTestDb::Clk, QStringLiteral("clk"));
        cnt = t.Wave(&t.cfg, ViewerTestDb::Cnt, QStringLiteral("cnt"));
        cnt->SetWidth(8);
        k = t.Wave(&t.cfg, ViewerTestDb::K, QStringLiteral("k"));
        k->SetWidth(12);
        group = t.Group(QStringLiteral("g"));
        search.SetWavesCfg(&t.cfg);
        search.SetSdfIntf(sdf);
        // Both callbacks hold this object's address, so a Navigator must stay where it was built:
        // a copy's search would still move the first one's marker.
        search.SetMarkers([this] { return marker; }, [this](quint64 s) { marker = qint64(s); });
    }

    // Sets the flag of all four rows, so rows missing from the list are deselected. The order of
    // the list has no effect.
    void Select(const QVector<CfgObject *> &objects)
    {
        for (CfgObject *o : {static_cast<CfgObject *>(clk), static_cast<CfgObject *>(cnt), static_cast<CfgObject *>(k),
                             static_cast<CfgObject *>(group)})
            o->SetSelected(objects.contains(o));
        t.cfg.UpdateDisplayedObjects();
    }

    CfgTree t;
    WaveCfg *clk, *cnt, *k;
    GroupCfg *group;
    qint64 marker = 0;
    WaveSearch search;
};

} // namespace

class TestWaveSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void transitions_data();
    void transitions();
    void triggers();
    void markerOnTransition();

private:
    // Declared before the databases and so destroyed after them: the folder goes only once both
    // are closed.
    QTemporaryDir m_dir;
    SdfIntf m_sdf;
    SdfIntf m_oneCapture;
};

void TestWaveSearch::initTestCase()
{
    const QString two = m_dir.filePath(QStringLiteral("two.sdf"));
    const QString one = m_dir.filePath(QStringLiteral("one.sdf"));
    // A failure here keeps Qt Test from running the test functions, which all need both databases.
    QVERIFY(ViewerTestDb::Write(two));
    QVERIFY(ViewerTestDb::Write(one, 2000, 1));
    QCOMPARE(m_sdf.Open(new SdfFileLocal(two)), 0);
    QCOMPARE(m_oneCapture.Open(new SdfFileLocal(one)), 0);
}

void TestWaveSearch::transitions_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<qint64>("marker");
    QTest::addColumn<bool>("forward");
    // 0 takes any transition, 1 a rising and 2 a falling one.
    QTest::addColumn<int>("kind");
    // -1 stands for no transition, since sample 0 is a valid result.
    QTest::addColumn<qint64>("found");

    // clk: 0 at 0..9, 1 at 10..19, 0 at 20..29, 1 at 30 ...; cnt changes at every sample; k never.
    QTest::newRow("forwards from a transition: the next one") << "clk" << qint64(10) << true << 0 << qint64(20);
    // Sample 0 counts as a transition though nothing comes before it; as clk is 0 there, it also
    // counts as a fall further down.
    QTest::newRow("backwards from a transition: the previous one") << "clk" << qint64(10) << false << 0 << qint64(0);
    QTest::newRow("backwards from inside a value: its start") << "clk" << qint64(15) << false << 0 << qint64(10);
    QTest::newRow("rising forwards") << "clk" << qint64(15) << true << 1 << qint64(30);
    QTest::newRow("falling forwards") << "clk" << qint64(15) << true << 2 << qint64(20);
    QTest::newRow("rising backwards") << "clk" << qint64(25) << false << 1 << qint64(10);
    QTest::newRow("falling backwards from on a fall") << "clk" << qint64(20) << false << 2 << qint64(0);
    QTest::newRow("rising on a bus is any transition") << "cnt" << qint64(15) << true << 1 << qint64(16);
    QTest::newRow("nearest of two waves forwards") << "clk cnt" << qint64(15) << true << 0 << qint64(16);
    // clk alone would give 10 and cnt 14; the later one is nearer going backwards.
    QTest::newRow("nearest of two waves backwards") << "clk cnt" << qint64(15) << false << 0 << qint64(14);
    QTest::newRow("k and clk forwards") << "k clk" << qint64(3) << true << 0 << qint64(10);
    QTest::newRow("a constant has none forwards") << "k" << qint64(3) << true << 0 << qint64(-1);
    // clk's next change would come at 2000, one past the last sample.
    QTest::newRow("past the last change") << "clk" << qint64(1995) << true << 0 << qint64(-1);
    QTest::newRow("unknown kind skips the one-bit wave") << "clk" << qint64(15) << true << 7 << qint64(-1);
    QTest::newRow("a group only") << "g" << qint64(15) << true << 0 << qint64(-1);
    QTest::newRow("nothing selected") << "" << qint64(15) << true << 0 << qint64(-1);
    QTest::newRow("no marker") << "clk" << qint64(-1) << true << 0 << qint64(-1);
}

void TestWaveSearch::transitions()
{
    QFETCH(QString, selected);
    QFETCH(qint64, marker);
    QFETCH(bool, forward);
    QFETCH(int, kind);
    QFETCH(qint64, found);

    Navigator n(&m_sdf);
    const QHash<QString, CfgObject *> rows{{"clk", n.clk}, {"cnt", n.cnt}, {"k", n.k}, {"g", n.group}};
    QVector<CfgObject *> objects;
    for (const QString &name : selected.split(' ', Qt::SkipEmptyParts))
        objects << rows.value(name);
    n.Select(objects);
    n.marker = marker;
    // Must come before GoToTransition, which moves the marker. It also shows that finding leaves
    // the marker alone: from 10 on clk, a moved marker would send the next call to 30 instead of
    // 20.
    QCOMPARE(n.search.FindTransition(forward, kind), found);
    QCOMPARE(n.search.GoToTransition(forward, kind), found >= 0);
    QCOMPARE(n.marker, found >= 0 ? found : marker);
}

void TestWaveSearch::triggers()
{
    // Two captures of 1000 samples, trigger 100: triggers at 100 and 1100.
    Navigator n(&m_sdf);
    // The search is strict: a marker on trigger 100 goes to 1100 or nowhere, never to 100 again.
    const struct { qint64 from; bool forward; qint64 to; } table[] = {
        {50, true, 100}, {100, true, 1100}, {1100, true, -1}, {1500, false, 1100}, {1100, false, 100}, {100, false, -1},
    };
    for (const auto &row : table) {
        n.marker = row.from;
        QCOMPARE(n.search.GoToTrigger(row.forward), row.to >= 0);
        QCOMPARE(n.marker, row.to >= 0 ? row.to : row.from);
    }
    // One capture of 2000 samples: its trigger at 100 is found from either side, and only it.
    Navigator one(&m_oneCapture);
    const struct { qint64 from; bool forward; qint64 to; } single[] = {
        {50, true, 100}, {1500, false, 100}, {100, true, -1}, {100, false, -1}, {50, false, -1}, {1500, true, -1},
    };
    for (const auto &row : single) {
        one.marker = row.from;
        QCOMPARE(one.search.GoToTrigger(row.forward), row.to >= 0);
        QCOMPARE(one.marker, row.to >= 0 ? row.to : row.from);
    }
}

void TestWaveSearch::markerOnTransition()
{
    Navigator n(&m_sdf);
    n.Select({n.clk, n.cnt});
    // At 15 cnt changes but clk does not, and clk comes first, so the answer is false.
    const struct { qint64 marker; bool on; } table[] = {{10, true}, {15, false}, {0, true}, {-1, false}};
    for (const auto &row : table) {
        n.marker = row.marker;
        QCOMPARE(n.search.IsCurrentMarkerOnTransition(), row.on);
    }
    // The first selected object decides; a group has no transitions.
    n.t.reorder.SetObjects({n.group}, true);
    n.t.reorder.PasteAt(n.clk, true);
    n.Select({n.group, n.clk});
    // Makes sure the move put the group ahead of clk, or the last check would prove nothing.
    QCOMPARE(n.t.cfg.GetSelectedObjects().first(), static_cast<CfgObject *>(n.group));
    // clk has a transition at 10, so only the group in front can make the answer false.
    n.marker = 10;
    QVERIFY(!n.search.IsCurrentMarkerOnTransition());
}

QTEST_MAIN(TestWaveSearch)
#include "tst_WaveSearch.moc"
