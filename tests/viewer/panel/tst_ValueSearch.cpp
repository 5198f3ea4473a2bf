/*
 * Checks the search for a signal value at three levels: the search loop called directly, the
 * dialog that runs it in the background, and the panel that owns the dialog. Exact hits are
 * checked on a small database with known signals. Stopping, sharing the database and joining
 * batches use a counter of ten million samples, where a search for G, which no hexadecimal text
 * contains, runs long enough to be interrupted. Dialog searches are asynchronous, so the tests
 * wait for SearchEnded or ask IsSearching before they judge a result.
 */
#include "viewer/panel/search/FindValue.h"
#include "viewer/panel/search/ValueSearch.h"

#include "sigdb/read/BusValueText.h"
#include "sigdb/read/SdfFileLocal.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/WavePanel.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/shell/actions/UserActionGoToSample.h"
#include "viewer/views/waves/WaveSelection.h"

#include "support/CfgTree.h"
#include "support/CounterSdf.h"
#include "support/ViewerTestDb.h"
#include "support/Waits.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <thread>

// QSignalSpy keeps signal arguments as QVariant; this declaration lets the tests take the action
// pointer out again with value().
Q_DECLARE_METATYPE(UserAction *)

namespace {

// The dialog over a document showing one wave of the database, selected, with the marker at a
// given sample.
struct Dialog
{
    Dialog(SdfIntf *sdf, quint32 signalId, int radix, qint64 marker) : markerSample(marker)
    {
        wave = t.Wave(&t.cfg, signalId, QStringLiteral("w"));
        wave->SetRadix(radix);
        wave->SetSelected(true);
        t.cfg.UpdateDisplayedObjects();
        // The dialog asks for the marker through this function, so a test can move markerSample
        // later. The function holds this, so the struct must stay at its address while the dialog
        // lives.
        dialog = std::make_unique<FindValue>(&t.cfg, sdf, [this] { return markerSample; });
        dialog->show();
    }

    // Works the widgets as a user would. The click only starts the search; the result comes later
    // through the dialog's signals.
    void Find(const QString &text, bool wholeWord, bool forward)
    {
        dialog->findChild<QLineEdit *>(QStringLiteral("value_lineEdit"))->setText(text);
        dialog->findChild<QCheckBox *>(QStringLiteral("matchWholeWord_checkBox"))->setChecked(wholeWord);
        dialog->findChild<QPushButton *>(QLatin1String(forward ? "findNext_pushButton" : "findPrevious_pushButton"))->click();
    }

    CfgTree t;
    WaveCfg *wave;
    // -1 stands for no current marker.
    qint64 markerSample;
    // Declared last so that it is destroyed first, while the tree and the marker it reads still
    // exist.
    std::unique_ptr<FindValue> dialog;
};

} // namespace

class TestValueSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searches_data();
    void searches();
    void dialogMovesTheMarkerThroughTheQueue();
    void onlyAWaveIsSearched();
    void stopsWhenClosedMidSearch();
    void releasesTheDatabaseBetweenSteps();
    void batchesJoinWithoutGaps();
    void fastTextsEqualTheDatabaseTexts();
    void thePanelStopsItsSearch();

private:
    // Declared before the database so that it is destroyed after it, when small.sdf is no longer
    // in use.
    QTemporaryDir m_dir;
    // Opened once in initTestCase and shared by the tests that need only the small signals.
    SdfIntf m_small;
    QString m_bigPath;
};

void TestValueSearch::initTestCase()
{
    // Registers the pointer type by name, so that a spy on UserActionEvent can record its
    // argument.
    qRegisterMetaType<UserAction *>("UserAction*");
    const QString small = m_dir.filePath(QStringLiteral("small.sdf"));
    QVERIFY(ViewerTestDb::Write(small));
    QCOMPARE(m_small.Open(new SdfFileLocal(small)), 0);
    m_bigPath = m_dir.filePath(QStringLiteral("big.sdf"));
    QVERIFY(CounterSdf::Write(m_bigPath, 10000000));
}

void TestValueSearch::searches_data()
{
    QTest::addColumn<uint>("signal");
    // 1 is binary, 2 hexadecimal and 3 unsigned decimal.
    QTest::addColumn<int>("radix");
    QTest::addColumn<quint64>("start");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<qint64>("hit"); // -1: not found

    using namespace ViewerTestDb;
    // cnt counts the sample's low byte, in hexadecimal.
    QTest::newRow("5 in 05") << uint(Cnt) << 2 << quint64(0) << true << "5" << false << qint64(5);
    QTest::newRow("5 whole is 05") << uint(Cnt) << 2 << quint64(0) << true << "5" << true << qint64(5);
    // The search starts after sample 6, and the next text that contains a 5 is 15, at sample 0x15
    // = 21.
    QTest::newRow("5 in 15") << uint(Cnt) << 2 << quint64(6) << true << "5" << false << qint64(0x15);
    // As a whole word 5 equals 05 but not 15, 25 or 5A. The low byte is 05 again only after a full
    // turn, at 256 + 5 = 261.
    QTest::newRow("5 whole skips 15, 5A") << uint(Cnt) << 2 << quint64(6) << true << "5" << true << qint64(256 + 5);
    // The start sample is no candidate itself: from 0x59 the first one looked at is 0x5A. The
    // lower-case input matches too.
    QTest::newRow("5A") << uint(Cnt) << 2 << quint64(0x5A - 1) << true << "5a" << true << qint64(0x5A);
    QTest::newRow("ab is upper-cased") << uint(Cnt) << 2 << quint64(0) << true << "ab" << true << qint64(0xAB);
    // Sample 100 holds 0x64 itself, but a backward search looks only at earlier transitions, and 0
    // to 99 hold no 64.
    QTest::newRow("backwards from a transition") << uint(Cnt) << 2 << quint64(100) << false << "64" << true << qint64(-1);
    // Sample 356 also holds 0x64, since 356 - 256 = 100, and is skipped as the start; the match
    // before it is at 100.
    QTest::newRow("backwards finds the earlier one") << uint(Cnt) << 2 << quint64(356) << false << "64" << true << qint64(100);
    QTest::newRow("05 whole is 5") << uint(Cnt) << 2 << quint64(0) << true << "05" << true << qint64(5);
    // Leading zeros do not count, yet a value of zero keeps one digit to match: after sample 1 the
    // next 00 is at 256.
    QTest::newRow("0 whole is 00") << uint(Cnt) << 2 << quint64(1) << true << "0" << true << qint64(256);
    QTest::newRow("unsigned decimal") << uint(Cnt) << 3 << quint64(0) << true << "200" << true << qint64(200);
    // k holds ABC from sample 0 on.
    QTest::newRow("the value at the marker is no forward candidate") << uint(K) << 2 << quint64(0) << true << "ABC" << true << qint64(-1);
    QTest::newRow("backwards from inside a value finds its start") << uint(K) << 2 << quint64(500) << false << "ABC" << true << qint64(0);
    // clk changes every 10 samples: 1 from 10, 0 from 20, 1 from 30.
    QTest::newRow("forwards from a transition: the next one") << uint(Clk) << 1 << quint64(10) << true << "1" << true << qint64(30);
    QTest::newRow("backwards from a transition: the previous one") << uint(Clk) << 1 << quint64(30) << false << "1" << true << qint64(10);
    // Without the whole-word option an empty text is contained in any value, so the transition
    // right after 7 is the hit.
    QTest::newRow("empty text matches the first candidate") << uint(Cnt) << 2 << quint64(7) << true << "" << false << qint64(8);
    QTest::newRow("empty text whole matches nothing") << uint(Clk) << 1 << quint64(7) << true << "" << true << qint64(-1);
    QTest::newRow("past the last value") << uint(Cnt) << 2 << quint64(1999) << true << "" << false << qint64(-1);
    // -2 stands for the NoDatabase outcome: a signal id that the database lacks is reported apart
    // from a value that was not found.
    QTest::newRow("a missing signal") << 99u << 2 << quint64(0) << true << "" << false << qint64(-2);
}

void TestValueSearch::searches()
{
    QFETCH(uint, signal);
    QFETCH(int, radix);
    QFETCH(quint64, start);
    QFETCH(bool, forward);
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(qint64, hit);

    ValueSearch::Request request;
    request.sdf = &m_small;
    request.signalId = signal;
    request.radix = radix;
    request.start = start;
    request.forward = forward;
    request.text = text;
    request.wholeWord = whole;
    // Never set here; the search runs on this thread until it ends by itself.
    std::atomic<bool> cancel{false};
    quint64 found = 0;
    const ValueSearch::Outcome outcome = ValueSearch::Run(request, cancel, &found);
    if (hit == -2) {
        QCOMPARE(outcome, ValueSearch::NoDatabase);
    } else if (hit < 0) {
        QCOMPARE(outcome, ValueSearch::NotFound);
    } else {
        QCOMPARE(outcome, ValueSearch::Found);
        QCOMPARE(found, quint64(hit));
    }
}

void TestValueSearch::dialogMovesTheMarkerThroughTheQueue()
{
    Dialog d(&m_small, ViewerTestDb::Cnt, 2, 0);
    QSignalSpy actions(d.dialog.get(), &FindValue::UserActionEvent);
    QSignalSpy ended(d.dialog.get(), &FindValue::SearchEnded);
    d.Find(QStringLiteral("ab"), true, true);
    QVERIFY(ended.wait(20000));
    QCOMPARE(actions.count(), 1);
    auto *action = dynamic_cast<UserActionGoToSample *>(actions.at(0).at(0).value<UserAction *>());
    QVERIFY(action != nullptr);
    QCOMPARE(action->getType(), 160);
    QVERIFY(action->HasSample());
    QCOMPARE(action->Sample(), quint64(0xAB));
    // No receiver takes the action over in this test, so the test deletes it.
    delete action;
    // Nothing carries out the action here and markerSample is still 0; the dialog reports the
    // found sample all the same.
    QCOMPARE(d.dialog->CurrentSample(), quint64(0xAB));
    // The saved settings hold the text and option.
    QCOMPARE(d.t.cfg.GetFindSettings()->GetValueSearch().value, QStringLiteral("ab"));

    // Not found: the red message, cleared later; the marker stays.
    d.Find(QStringLiteral("XYZ"), true, true);
    QVERIFY(ended.wait(20000));
    // Still the one action of the first search: a miss asks for no move.
    QCOMPARE(actions.count(), 1);
    auto *message = d.dialog->findChild<QLabel *>(QStringLiteral("messasge_label"));
    QTRY_COMPARE(message->text(), QStringLiteral("<font color='red'>Value not found.</font>"));
}

void TestValueSearch::onlyAWaveIsSearched()
{
    Dialog d(&m_small, ViewerTestDb::Cnt, 2, 0);
    GroupCfg *group = d.t.Group(QStringLiteral("g"));
    d.wave->SetSelected(false);
    group->SetSelected(true);
    d.wave->SetSelected(true);
    // The group is first in display order now.
    d.t.reorder.SetObjects({group}, true);
    d.t.reorder.PasteAt(d.wave, true);
    d.t.cfg.UpdateDisplayedObjects();
    QCOMPARE(d.t.cfg.GetSelectedObjects().first(), static_cast<CfgObject *>(group));
    QSignalSpy ended(d.dialog.get(), &FindValue::SearchEnded);
    d.Find(QString(), false, true);
    QVERIFY(!d.dialog->IsSearching());
    QCOMPARE(ended.count(), 0);

    // No current marker: nothing either.
    Dialog noMarker(&m_small, ViewerTestDb::Cnt, 2, -1);
    noMarker.Find(QString(), false, true);
    QVERIFY(!noMarker.dialog->IsSearching());
}

void TestValueSearch::stopsWhenClosedMidSearch()
{
    SdfIntf big;
    // Declared outside the loop so that the database outlives each round's dialog and its search.
    QCOMPARE(big.Open(new SdfFileLocal(m_bigPath)), 0);
    for (const char *how : {"close the dialog", "delete the dialog", "cancel", "close the database"}) {
        auto d = std::make_unique<Dialog>(&big, 1, 2, 0);
        QSignalSpy ended(d->dialog.get(), &FindValue::SearchEnded);
        d->Find(QStringLiteral("G"), false, true); // never in a hexadecimal text
        QVERIFY2(d->dialog->IsSearching(), how);
        QElapsedTimer timer;
        timer.start();
        const QString h = QString::fromLatin1(how);
        if (h == QLatin1String("close the dialog")) {
            // Closing stops the search before close returns, so the state can be checked at once.
            d->dialog->close();
            QVERIFY(!d->dialog->IsSearching());
        } else if (h == QLatin1String("delete the dialog")) {
            // The dialog is deleted with its search still running; its destructor has to end the
            // search.
            d->dialog.reset();
        } else if (h == QLatin1String("cancel")) {
            d->dialog->findChild<QPushButton *>(QStringLiteral("cancel_pushButton"))->click();
            // The cancel button only asks for the stop. The end arrives as a signal with the
            // Cancelled outcome, so it is waited for.
            QVERIFY(ended.wait(20000));
            QCOMPARE(ended.at(0).at(0).toInt(), int(ValueSearch::Cancelled));
        } else {
            // The panel stops the search before it closes the database.
            d->dialog->StopSearch();
            big.Close();
            // Opened again because the searches after the loop read the same database.
            QCOMPARE(big.Open(new SdfFileLocal(m_bigPath)), 0);
        }
        // Stopped long before a search of 10^7 values could end.
        QVERIFY2(timer.elapsed() < 5000, how);
        if (d->dialog)
            QVERIFY(!d->dialog->IsSearching());
    }

    {
        // This request runs directly on the test thread with a flag that is never set, so nothing
        // but the end of the data can finish it.
        ValueSearch::Request whole;
        whole.sdf = &big;
        whole.signalId = 1;
        whole.text = QStringLiteral("G");
        std::atomic<bool> never{false};
        quint64 none = 0;
        // Every batch of the whole database is read once: the search ends, finding nothing.
        QCOMPARE(ValueSearch::Run(whole, never, &none), ValueSearch::NotFound);
    }
    // Without the dialog's stop, closing the database under a running search ends it too.
    ValueSearch::Request request;
    request.sdf = &big;
    request.signalId = 1;
    request.text = QStringLiteral("G");
    std::atomic<bool> cancel{false};
    quint64 hit = 0;
    int outcome = -1;
    // The thread works on request, cancel and hit by reference, so it must be joined before they
    // go out of scope.
    std::thread search([&] { outcome = int(ValueSearch::Run(request, cancel, &hit)); });
    big.Close();
    search.join();
    // The close races with the search. NoDatabase comes when it lands before or between the locked
    // steps, NotFound when the search reached the end first; both are accepted, and the join
    // returning shows that the search ended.
    QVERIFY(outcome == ValueSearch::NoDatabase || outcome == ValueSearch::NotFound);
}

void TestValueSearch::releasesTheDatabaseBetweenSteps()
{
    SdfIntf big;
    QCOMPARE(big.Open(new SdfFileLocal(m_bigPath)), 0);
    Dialog d(&big, 1, 2, 0);
    d.Find(QStringLiteral("G"), false, true);
    QVERIFY(d.dialog->IsSearching());
    // Another reader (a paint pass) gets the database while the search runs.
    int taken = 0;
    for (int i = 0; i < 20 && d.dialog->IsSearching(); ++i) {
        // The selected signal and the folding level are shared by all who read this database. A
        // reader therefore sets its own again under each lock and uses the value before it
        // unlocks.
        big.Lock(false);
        big.SelectSignal(2);
        big.SetFoldingLevel(0);
        QVERIFY(big.GetValue(1000) != nullptr);
        big.Unlock();
        ++taken;
    }
    // Still running after the reads, so they got their turns between the steps of the search and
    // not after its end.
    QVERIFY(d.dialog->IsSearching());
    QCOMPARE(taken, 20);
    // The search still reads its own signal correctly after others moved the shared request:
    // a value that exists is found.
    d.dialog->StopSearch();
    // Sixteen samples before the value searched for next, so this second search is short.
    d.markerSample = 5000000;
    QSignalSpy actions(d.dialog.get(), &FindValue::UserActionEvent);
    QSignalSpy ended(d.dialog.get(), &FindValue::SearchEnded);
    // 0x004C4B50 is 5000016, and the counter's value equals its sample, so the hit must be at that
    // sample.
    d.Find(QStringLiteral("004C4B50"), true, true); // 5000016
    for (int i = 0; i < 50 && d.dialog->IsSearching(); ++i) {
        big.Lock(false);
        big.SelectSignal(2);
        big.GetValue(quint64(i) * 1000);
        big.Unlock();
    }
    // The end may already have been signalled during the loop above. wait() sees only new signals,
    // so the count is checked first.
    QVERIFY(ended.count() == 1 || ended.wait(20000));
    QCOMPARE(actions.count(), 1);
    auto *action = static_cast<UserActionGoToSample *>(actions.at(0).at(0).value<UserAction *>());
    QCOMPARE(action->Sample(), quint64(5000016));
    delete action;
}

void TestValueSearch::batchesJoinWithoutGaps()
{
    // The counter's value is its sample: hits just before, at and after the batch boundaries.
    SdfIntf big;
    QCOMPARE(big.Open(new SdfFileLocal(m_bigPath)), 0);
    // The search gives up its lock after this many steps and goes on under a new one; a slip at
    // that point would skip or repeat a value.
    const int n = ValueSearch::StepsPerLock;
    for (quint64 target : {quint64(n - 1), quint64(n), quint64(n + 1), quint64(2 * n), quint64(3 * n + 1)}) {
        for (bool forward : {true, false}) {
            ValueSearch::Request request;
            request.sdf = &big;
            request.signalId = 1;
            // Forward searches start below all the targets and backward ones above them: the
            // largest target is 3n + 1, and 5n lies beyond it.
            request.start = forward ? 0 : 5 * quint64(n);
            request.forward = forward;
            request.text = QString::number(target, 16);
            std::atomic<bool> cancel{false};
            quint64 hit = 0;
            QCOMPARE(ValueSearch::Run(request, cancel, &hit), ValueSearch::Found);
            QCOMPARE(hit, target);
        }
    }
}

void TestValueSearch::fastTextsEqualTheDatabaseTexts()
{
    // Random bytes, also above the width, for every width up to 130 bits.
    QRandomGenerator random(11);
    // Reused for all the calls, so each has to replace the text before it, also when a long binary
    // text is followed by a short hexadecimal one.
    QByteArray fast;
    for (quint32 width = 1; width <= 130; ++width) {
        for (int round = 0; round < 20; ++round) {
            // 20 bytes are 160 bits, enough for the widest value of 130.
            uchar bytes[20];
            for (uchar &b : bytes)
                b = uchar(random.generate());
            QVERIFY(ValueSearch::FastText(bytes, width, 2, &fast));
            QCOMPARE(QString::fromLatin1(fast), BusValueText::Hex(bytes, &width));
            QVERIFY(ValueSearch::FastText(bytes, width, 1, &fast));
            QCOMPARE(QString::fromLatin1(fast), BusValueText::Binary(bytes, &width));
        }
    }
    uchar one = 1;
    // There is no fast text for radix 3 or for a missing value, and the call says so by returning
    // false. The table above still finds 200 in radix 3, so a false must not end a search.
    QVERIFY(!ValueSearch::FastText(&one, 8, 3, &fast));
    QVERIFY(!ValueSearch::FastText(nullptr, 8, 2, &fast));
}

void TestValueSearch::thePanelStopsItsSearch()
{
    // Close, open another database, or delete the panel while its dialog searches 10^7 values.
    for (const char *how : {"close", "open", "delete"}) {
        auto panel = std::make_unique<WavePanel>();
        panel->CreateViews();
        QCOMPARE(panel->OpenFile(m_bigPath), 0);
        // The rows are read below, so the refresh pass that follows the open has to finish first.
        QTRY_VERIFY_WITH_TIMEOUT(!panel->GetRefresh()->IsBusy(), Waits::ReplyMs);
        WavesCfg *cfg = panel->GetWavesCfg();
        // The dialog searches the selected wave, so one is selected and the displayed list brought
        // up to date before it opens.
        panel->GetSelection()->SelectSignal(cfg->Children().first()->GetObjectId());
        cfg->UpdateDisplayedObjects();
        panel->ShowFindValueDialog();
        // The dialog is a child of the panel and dies with it. QPointer turns null then, which the
        // delete round checks.
        QPointer<FindValue> dialog = panel->findChild<FindValue *>();
        QVERIFY(dialog != nullptr);
        dialog->findChild<QLineEdit *>(QStringLiteral("value_lineEdit"))->setText(QStringLiteral("G"));
        dialog->findChild<QCheckBox *>(QStringLiteral("matchWholeWord_checkBox"))->setChecked(false);
        dialog->findChild<QPushButton *>(QStringLiteral("findNext_pushButton"))->click();
        QVERIFY2(dialog->IsSearching(), how);
        QElapsedTimer timer;
        timer.start();
        const QString h = QString::fromLatin1(how);
        if (h == QLatin1String("close")) {
            // CloseDatabase must have stopped the search by the time it returns.
            QCOMPARE(panel->CloseDatabase(true), 0);
            QVERIFY(!dialog->IsSearching());
            QVERIFY(panel->FileName().isEmpty());
        } else if (h == QLatin1String("open")) {
            // Opening another file gives up the database under the search, so the search has to be
            // stopped within this call.
            QCOMPARE(panel->OpenFile(m_small.GetSdfFile()->getFileName()), 0);
            QVERIFY(!dialog->IsSearching());
        } else {
            // Stop precedes the deletion, here as at the end of the other rounds.
            panel->Stop();
            panel.reset();
            QVERIFY(dialog.isNull());
        }
        QVERIFY2(timer.elapsed() < 5000, how);
        if (panel) {
            // In the close and open rounds the panel still lives and may have a refresh running;
            // it is left to finish before the panel is stopped and deleted.
            QTRY_VERIFY_WITH_TIMEOUT(!panel->GetRefresh()->IsBusy(), Waits::ReplyMs);
            panel->Stop();
        }
    }
}

QTEST_MAIN(TestValueSearch)
#include "tst_ValueSearch.moc"
