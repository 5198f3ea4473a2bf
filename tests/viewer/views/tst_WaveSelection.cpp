#include "viewer/config/document/FindSettings.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/views/waves/WaveSelection.h"

#include "support/ViewerTestCfg.h"

#include <QtTest>

#include <memory>

namespace {
constexpr int Shift = 0x02000000;
constexpr int Control = 0x04000000;

// Ten displayed rows: waves 0..8 (wave 4 named "bus_b", the others "sig<i>") and a separator as
// row 9; then a collapsed group whose wave is not displayed, so no click or search may touch it.
struct Rows {
    Rows() : doc(&sdf)
    {
        for (int i = 0; i < 9; ++i)
            rows << doc.AddWave(1, 1, i == 4 ? QStringLiteral("bus_b") : QStringLiteral("sig%1").arg(i));
        rows << doc.AddSeparator(QStringLiteral("sep"));
        GroupCfg *group = doc.AddGroup(QStringLiteral("grp"), false);
        hidden = doc.AddWave(1, 1, QStringLiteral("sig_hidden"), 30, 2, false, group);
        doc.Update();
        for (CfgObject *row : rows)
            row->SetRedraw(false);
        selection.SetWavesCfg(&doc.cfg);
        selection.Reset();
    }
    int Id(int row) const { return rows[row]->GetObjectId(); }
    // The selected rows by index.
    QList<int> Selected() const
    {
        QList<int> out;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i]->IsSelected())
                out << i;
        return out;
    }

    SdfIntf sdf;
    ViewerTestCfg doc;
    QList<CfgObject *> rows;
    WaveCfg *hidden;
    WaveSelection selection;
};
} // namespace

// Row selection by clicks and the signal-name search.
class tst_WaveSelection : public QObject
{
    Q_OBJECT
private slots:
    void clicks();
    void shiftWithoutAnchor();
    void pressOnSelectedRow();
    void otherModifiersAndNoDocument();
    void selectSignalMarksNoRedraw();
    void search_data();
    void search();
};

void tst_WaveSelection::clicks()
{
    Rows r;
    QVERIFY(r.selection.Select(r.Id(3), 0, false));
    QVERIFY(r.rows[3]->GetRedraw());
    QVERIFY(r.selection.Select(r.Id(7), Shift, false));
    QCOMPARE(r.Selected(), (QList<int>{3, 4, 5, 6, 7}));
    QCOMPARE(r.selection.Anchor(), r.Id(3));
    QCOMPARE(r.selection.SelectedIds(), (QList<int>{r.Id(3), r.Id(4), r.Id(5), r.Id(6), r.Id(7)}));
    // A shift-click above the anchor selects from there down to the anchor.
    QVERIFY(r.selection.Select(r.Id(1), Shift, false));
    QCOMPARE(r.Selected(), (QList<int>{1, 2, 3}));
    QCOMPARE(r.selection.Anchor(), r.Id(3));
    // Control toggles: off clears the anchor; a shift-click then starts over on its row.
    QVERIFY(r.selection.Select(r.Id(2), Control, false));
    QCOMPARE(r.Selected(), (QList<int>{1, 3}));
    QCOMPARE(r.selection.Anchor(), -1);
    QVERIFY(r.selection.Select(r.Id(6), Shift, false));
    QCOMPARE(r.Selected(), (QList<int>{6}));
    QCOMPARE(r.selection.Anchor(), r.Id(6));
    // A click beside all rows clears the selection.
    QVERIFY(r.selection.Select(-1, 0, false));
    QVERIFY(r.Selected().isEmpty());
    QVERIFY(!r.selection.IsSelectedId(r.Id(6)));
}

void tst_WaveSelection::shiftWithoutAnchor()
{
    Rows r;
    r.rows[5]->SetSelected(true);
    r.rows[2]->SetSelected(true);
    // On a selected row without an anchor: nothing stays selected.
    QVERIFY(r.selection.Select(r.Id(5), Shift, false));
    QVERIFY(r.Selected().isEmpty());
    QCOMPARE(r.selection.Anchor(), -1);
    // A hidden row (below a collapsed group) is not displayed: nothing changes, still true.
    QVERIFY(r.selection.Select(r.hidden->GetObjectId(), Shift, false));
    QVERIFY(!r.hidden->IsSelected());
}

void tst_WaveSelection::pressOnSelectedRow()
{
    Rows r;
    r.selection.Select(r.Id(2), 0, false);
    r.selection.Select(r.Id(4), Shift, false);
    // Without force a press on one of several selected rows keeps them (a drag may follow).
    QVERIFY(!r.selection.Select(r.Id(3), 0, false));
    QCOMPARE(r.Selected(), (QList<int>{2, 3, 4}));
    // With force only that row stays.
    QVERIFY(r.selection.Select(r.Id(3), 0, true));
    QCOMPARE(r.Selected(), (QList<int>{3}));
    QCOMPARE(r.selection.Anchor(), r.Id(3));
    // A plain click on a row that is not displayed does nothing.
    QVERIFY(!r.selection.Select(r.hidden->GetObjectId(), 0, false));
    QCOMPARE(r.Selected(), (QList<int>{3}));
}

void tst_WaveSelection::otherModifiersAndNoDocument()
{
    Rows r;
    r.selection.Select(r.Id(1), 0, false);
    QVERIFY(!r.selection.Select(r.Id(5), Shift | Control, false));
    QVERIFY(!r.selection.Select(r.Id(5), 0x08000000, false)); // Alt
    QCOMPARE(r.Selected(), (QList<int>{1}));
    WaveSelection none;
    QVERIFY(!none.Select(1, 0, true));
    QVERIFY(!none.FindSignal(QStringLiteral("x"), true));
}

void tst_WaveSelection::selectSignalMarksNoRedraw()
{
    Rows r;
    r.selection.Select(r.Id(0), 0, false);
    r.rows[0]->SetRedraw(false);
    r.selection.SelectSignal(r.Id(6));
    QCOMPARE(r.Selected(), (QList<int>{0, 6}));
    QVERIFY(!r.rows[6]->GetRedraw());
    QCOMPARE(r.selection.Anchor(), r.Id(0));
}

void tst_WaveSelection::search_data()
{
    QTest::addColumn<int>("anchor"); // row index, -1 none
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("found"); // row index, -1 not found
    QTest::newRow("first from no anchor") << -1 << "sig" << true << false << true << true << 0;
    QTest::newRow("after the anchor") << 0 << "sig" << true << false << true << true << 1;
    QTest::newRow("skips non-matching") << 3 << "sig" << true << false << true << true << 5;
    QTest::newRow("wraps forwards") << 8 << "sig" << true << false << true << true << 0;
    QTest::newRow("no wrap at the end") << 8 << "sig" << true << false << true << false << -1;
    QTest::newRow("anchor is the last candidate") << 4 << "bus" << true << false << true << true << 4;
    QTest::newRow("backwards") << 6 << "sig" << false << false << true << true << 5;
    QTest::newRow("backwards wraps from none") << -1 << "sig" << false << false << true << true << 8;
    QTest::newRow("backwards no anchor no wrap") << -1 << "sig" << false << false << true << false << -1;
    QTest::newRow("case ignored") << -1 << "BUS_B" << true << false << false << true << 4;
    QTest::newRow("case kept") << -1 << "BUS_B" << true << false << true << true << -1;
    QTest::newRow("whole word") << -1 << "sig7" << true << true << true << true << 7;
    QTest::newRow("whole word needs all") << -1 << "sig" << true << true << true << true << -1;
    QTest::newRow("separator and hidden rows never match") << -1 << "s" << false << false << true << true << 8;
    QTest::newRow("hidden wave not found") << -1 << "hidden" << true << false << true << true << -1;
}

void tst_WaveSelection::search()
{
    QFETCH(int, anchor);
    QFETCH(QString, text);
    QFETCH(bool, forward);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(bool, wrap);
    QFETCH(int, found);
    Rows r;
    FindSignalSettings settings;
    settings.matchWholeWord = wholeWord;
    settings.matchCase = matchCase;
    settings.wrapAround = wrap;
    r.doc.cfg.GetFindSettings()->SetSignalSearch(settings);
    if (anchor >= 0)
        r.selection.Select(r.Id(anchor), 0, true);
    r.rows[2]->SetSelected(true); // an earlier selection the search clears
    QCOMPARE(r.selection.FindSignal(text, forward), found >= 0);
    if (found >= 0) {
        QCOMPARE(r.selection.Anchor(), r.Id(found));
        QVERIFY(r.rows[found]->IsSelected());
        QVERIFY(r.rows[found]->GetRedraw());
    }
    QVERIFY(!r.rows[2]->IsSelected() || found == 2);
    QVERIFY(!r.hidden->IsSelected());
    QVERIFY(!r.rows[9]->IsSelected());
}

QTEST_MAIN(tst_WaveSelection)
#include "tst_WaveSelection.moc"
