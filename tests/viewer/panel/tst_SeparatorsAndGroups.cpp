/*
 * Checks the edits that add separators and make or split groups on a small fixed tree of rows, and
 * the display of a progress dialog. An edit test builds the tree, selects rows, answers the name
 * dialog from a callback and compares the whole tree as one text: a wave is name(id), children
 * stand in brackets, and a separator is its bare name. Edits that open a dialog run on a worker
 * while the GUI thread serves it, and the callback has to be registered before the edit starts.
 */
#include "viewer/panel/edit/GroupMake.h"
#include "viewer/panel/dialogs/ProgressDialog.h"
#include "viewer/panel/edit/SeparatorAdd.h"

#include "support/CfgTree.h"
#include "support/ModalDialogs.h"
#include "support/ThreadRun.h"

#include <QInputDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

// The test tables carry these values as int columns, and the tests cast them back.
enum class Answer { None, Ok, Cancel };

// Answers the next name dialog with the text and the button; None: no dialog is expected.
void AnswerNameDialog(Answer answer, const QString &text, bool *asked)
{
    if (answer == Answer::None)
        return;
    // The text is copied into the callback, but asked stays a bare pointer, so the caller's flag
    // must live until the dialog has been answered.
    ModalDialogs::WhenModal([answer, text, asked](QWidget *widget) {
        auto *dialog = qobject_cast<QInputDialog *>(widget);
        if (dialog == nullptr)
            return;
        *asked = true;
        // The text is entered before a cancel too, so that the tests show what an edit does with
        // the text of a rejected dialog.
        dialog->setTextValue(text);
        if (answer == Answer::Ok)
            dialog->accept();
        else
            dialog->reject();
    });
}

// The rows of the fixture: a, bus[b0 b1], g[x], c.
struct Rows
{
    // The waves take ids 1 to 6 in display order, the numbers seen in the expected shapes.
    Rows()
    {
        a = t.Wave(&t.cfg, 1, QStringLiteral("a"));
        bus = t.Wave(&t.cfg, 2, QStringLiteral("bus"));
        bit = t.Wave(bus, 3, QStringLiteral("b0"));
        t.Wave(bus, 4, QStringLiteral("b1"));
        // The bus is expanded so that its bits are among the displayed rows when a test selects
        // b0.
        bus->SetExpanded(true);
        group = t.Group(QStringLiteral("g"));
        t.Wave(group, 5, QStringLiteral("x"));
        c = t.Wave(&t.cfg, 6, QStringLiteral("c"));
    }

    void Select(const QVector<CfgObject *> &objects)
    {
        for (CfgObject *object : objects)
            object->SetSelected(true);
        t.cfg.UpdateDisplayedObjects();
    }

    CfgTree t;
    WaveCfg *a, *bus, *bit, *c;
    GroupCfg *group;
};

} // namespace

class TestSeparatorsAndGroups : public QObject
{
    Q_OBJECT

private slots:
    void addSeparator_data();
    void addSeparator();
    void theDialogRunsWithoutTheTreeMutex();
    void makeGroup_data();
    void makeGroup();
    void splitGroup();
    void progressDialog();
};

void TestSeparatorsAndGroups::addSeparator_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    // Run returns 0 even when an empty name adds nothing; -1 is kept for an empty selection.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("shape");

    const QString unchanged = QStringLiteral("a(1) bus(2)[b0(3) b1(4)] g[x(5)] c(6)");
    QTest::newRow("after the first selected") << "a c" << int(Answer::Ok) << "s1" << 0
                                              << "a(1) s1 bus(2)[b0(3) b1(4)] g[x(5)] c(6)";
    // A separator never lands between bits: b0 sits inside the bus, so the new row goes to the
    // level of the bus, right after it.
    QTest::newRow("a bus bit: after its bus") << "bit" << int(Answer::Ok) << "s1" << 0
                                              << "a(1) bus(2)[b0(3) b1(4)] s1 g[x(5)] c(6)";
    QTest::newRow("a group: its first child") << "group" << int(Answer::Ok) << "s1" << 0
                                              << "a(1) bus(2)[b0(3) b1(4)] g[s1 x(5)] c(6)";
    QTest::newRow("empty name adds nothing") << "a" << int(Answer::Ok) << "" << 0 << unchanged;
    QTest::newRow("cancel with an empty field") << "a" << int(Answer::Cancel) << "" << 0 << unchanged;
    // Cancelling does not drop the text: s2 is added after c just as with OK. In the row above, it
    // is the empty text that prevents the separator.
    QTest::newRow("text typed before cancel is used") << "c" << int(Answer::Cancel) << "s2" << 0
                                                      << "a(1) bus(2)[b0(3) b1(4)] g[x(5)] c(6) s2";
    QTest::newRow("nothing selected: no dialog") << "" << int(Answer::None) << "" << -1 << unchanged;
}

void TestSeparatorsAndGroups::addSeparator()
{
    QFETCH(QString, select);
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QString, shape);

    Rows rows;
    const QHash<QString, CfgObject *> byName{
        {"a", rows.a}, {"c", rows.c}, {"bit", rows.bit}, {"group", rows.group}};
    QVector<CfgObject *> selected;
    // An empty select column yields no names here, which leaves the selection empty for the last
    // row of the table.
    for (const QString &name : select.split(' ', Qt::SkipEmptyParts))
        selected << byName.value(name);
    rows.Select(selected);

    std::recursive_mutex treeMutex;
    SeparatorAdd add(&rows.t.cfg, &rows.t.reorder, &treeMutex);
    bool asked = false;
    AnswerNameDialog(Answer(answer), text, &asked);
    // Neither 0 nor -1, the two results the table expects.
    int got = 1;
    QVERIFY(ThreadRun::Run([&] { got = add.Run(); }, true));
    QCOMPARE(got, result);
    // Fails both when an expected dialog stays away and when one opens without a selection.
    QCOMPARE(asked, Answer(answer) != Answer::None);
    QCOMPARE(rows.t.Shape(), shape);
    // A new separator has an id of its own.
    QSet<int> ids;
    // Descending takes in bus bits and group members, so the new id is compared with those of
    // nested rows as well.
    for (CfgObject *object : rows.t.cfg.CollectObjects(CfgObject::CollectAnyState | CfgObject::CollectDescend, nullptr)) {
        QVERIFY(!ids.contains(object->GetObjectId()));
        ids.insert(object->GetObjectId());
    }
}

void TestSeparatorsAndGroups::theDialogRunsWithoutTheTreeMutex()
{
    // A refresh pass (the holder of this mutex) must be able to run while the user types.
    Rows rows;
    rows.Select({rows.a});
    std::recursive_mutex treeMutex;
    GroupMake make(&rows.t.cfg, &rows.t.reorder, &treeMutex);
    bool freeDuringDialog = false;
    ModalDialogs::WhenModal([&](QWidget *widget) {
        // A recursive mutex lets the thread that holds it in again, so a try from such a thread
        // would prove nothing. A fresh thread holds no lock, and its try succeeds only if the
        // mutex is really free.
        std::thread probe([&] {
            freeDuringDialog = treeMutex.try_lock();
            if (freeDuringDialog)
                treeMutex.unlock();
        });
        probe.join();
        // The dialog must be ended here, or MakeGroup would not return on the worker.
        qobject_cast<QDialog *>(widget)->reject();
    });
    QVERIFY(ThreadRun::Run([&] { make.MakeGroup(); }, true));
    QVERIFY(freeDuringDialog);
}

void TestSeparatorsAndGroups::makeGroup_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shape");

    // The group appears where the first selected row stood, and c leaves the end of the list to
    // join a inside it.
    QTest::newRow("named") << int(Answer::Ok) << "grp" << "grp[a(1) c(6)] bus(2)[b0(3) b1(4)] g[x(5)]";
    // Nothing tests the name: a cancelled dialog still makes a group, with an empty name.
    QTest::newRow("cancelled") << int(Answer::Cancel) << "typed" << "[a(1) c(6)] bus(2)[b0(3) b1(4)] g[x(5)]";
}

void TestSeparatorsAndGroups::makeGroup()
{
    QFETCH(int, answer);
    QFETCH(QString, text);
    QFETCH(QString, shape);

    Rows rows;
    rows.Select({rows.a, rows.c});
    GroupMake make(&rows.t.cfg, &rows.t.reorder);
    bool asked = false;
    AnswerNameDialog(Answer(answer), text, &asked);
    int got = 1;
    QVERIFY(ThreadRun::Run([&] { got = make.MakeGroup(); }, true));
    QCOMPARE(got, 0);
    QVERIFY(asked);
    QCOMPARE(rows.t.Shape(), shape);

    // Nothing selected: no dialog, no change.
    Rows none;
    GroupMake nothing(&none.t.cfg, &none.t.reorder);
    // Called straight on the GUI thread, which is possible because no dialog has to be served.
    QCOMPARE(nothing.MakeGroup(), -1);
    QCOMPARE(none.t.Shape(), QStringLiteral("a(1) bus(2)[b0(3) b1(4)] g[x(5)] c(6)"));
}

void TestSeparatorsAndGroups::splitGroup()
{
    Rows rows;
    // A second child shows that the members keep their order, x before y, when they take the
    // group's place between bus and c.
    rows.t.Wave(rows.group, 7, QStringLiteral("y"));
    rows.Select({rows.group});
    GroupMake split(&rows.t.cfg, &rows.t.reorder);
    QCOMPARE(split.SplitGroup(), 0);
    QCOMPARE(rows.t.Shape(), QStringLiteral("a(1) bus(2)[b0(3) b1(4)] x(5) y(7) c(6)"));

    // A shortcut can reach the split with a wave selected first: nothing moves or disappears.
    Rows leaf;
    // Both rows are selected, but a comes first in display order and is no group, so the split is
    // refused although a group is selected too.
    leaf.Select({leaf.a, leaf.group});
    GroupMake notAGroup(&leaf.t.cfg, &leaf.t.reorder);
    QCOMPARE(notAGroup.SplitGroup(), -1);
    QCOMPARE(leaf.t.Shape(), QStringLiteral("a(1) bus(2)[b0(3) b1(4)] g[x(5)] c(6)"));
}

void TestSeparatorsAndGroups::progressDialog()
{
    ProgressDialog dialog(QStringLiteral("Swapping bus bits..."), nullptr, Qt::WindowFlags(), 0);
    // Construction alone does not show the dialog; it appears once events are processed, which the
    // retrying check below does.
    QVERIFY(!dialog.isVisible());
    QTRY_VERIFY(dialog.isVisible());
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        QVERIFY(!button->isVisible());

    // A percent of -1 means unknown progress: the maximum becomes 0, which QProgressBar draws as a
    // busy bar. A value of -1 in this table means that the bar's value is not compared.
    struct Step { qint8 percent; int maximum; int value; };
    // The order matters: going from 100 to -1 and then to 7 shows that the maximum returns to 100
    // after a busy phase.
    const Step steps[] = {{-1, 0, -1}, {40, 100, 40}, {100, 100, 100}, {-1, 0, -1}, {7, 100, 7}};
    for (const Step &step : steps) {
        dialog.SetPercent(step.percent);
        QCOMPARE(dialog.Bar()->maximum(), step.maximum);
        if (step.value >= 0)
            QCOMPARE(dialog.Bar()->value(), step.value);
    }
    QCOMPARE(dialog.labelText(), QStringLiteral("Swapping bus bits..."));
}

QTEST_MAIN(TestSeparatorsAndGroups)
#include "tst_SeparatorsAndGroups.moc"
