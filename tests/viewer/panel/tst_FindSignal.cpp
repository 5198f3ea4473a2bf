/*
 * Checks the signal search dialog: a click on a find button sends a UserActionFind, the search
 * history and options go into FindSettings, and a message disappears by timer or at the next
 * search. The dialog is not shown; the tests find its widgets by object name and operate them
 * directly. The settings are passed in by pointer and must outlive the dialog, which writes to
 * them once more when it is destroyed. Whoever receives the UserActionEvent signal owns the action
 * and has to delete it.
 */
#include "viewer/panel/search/FindSignal.h"

#include "viewer/config/document/FindSettings.h"
#include "viewer/shell/actions/UserActionFind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Lets a UserAction pointer be stored in a QVariant, which is how QSignalSpy keeps the arguments
// of a signal.
Q_DECLARE_METATYPE(UserAction *)

namespace {

// Lists the drop-down entries alone; text that is typed but not yet searched is not among them.
QStringList Items(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

class TestFindSignal : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other slots. The type is registered under the name written in the signal, so
    // that QSignalSpy can record the argument.
    void initTestCase() { qRegisterMetaType<UserAction *>("UserAction*"); }
    void searchSendsAnAction();
    void historyAndOptionsAreKept();
    void messageClearsItself();
};

// Searches backwards for one text and forwards for another, so that swapped buttons or a text left
// from the first search would be noticed.
void TestFindSignal::searchSendsAnAction()
{
    FindSettings settings;
    FindSignal dialog(&settings);
    QSignalSpy actions(&dialog, &FindSignal::UserActionEvent);
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("findValue_comboBox"));
    combo->setEditText(QStringLiteral("clk"));
    dialog.findChild<QPushButton *>(QStringLiteral("findPrevious_pushButton"))->click();
    combo->setEditText(QStringLiteral("rst"));
    dialog.findChild<QPushButton *>(QStringLiteral("findNext_pushButton"))->click();
    QCOMPARE(actions.count(), 2);
    const struct { const char *text; bool forward; } expected[] = {{"clk", false}, {"rst", true}};
    for (int i = 0; i < 2; ++i) {
        // Takes over the action, which is deleted at the end of each pass. The spy's copy of the
        // pointer must not be used after that.
        std::unique_ptr<UserAction> base(actions.at(i).at(0).value<UserAction *>());
        // The signal carries the base type, so the cast also checks that the action is a find
        // action.
        auto *action = dynamic_cast<UserActionFind *>(base.get());
        QVERIFY(action != nullptr);
        QCOMPARE(action->getSource(), 0x60000000);
        QCOMPARE(action->getType(), 144);
        QCOMPARE(action->getThreadType(), 1);
        QVERIFY(action->SignalNameSearch());
        // The action has several kinds of search, and exactly the one by signal name may be set.
        QVERIFY(!action->FindSignal() && !action->FindValue() && !action->Marker());
        QCOMPARE(action->Text(), QString::fromLatin1(expected[i].text));
        QCOMPARE(action->Forward(), expected[i].forward);
    }
}

// Follows one settings object through a dialog, its end and a second dialog. The history is
// ordered from the newest search to the oldest and holds each name once.
void TestFindSignal::historyAndOptionsAreKept()
{
    FindSettings settings;
    FindSignalSettings start;
    start.names = QStringList{"a", "b", "c"};
    // The three options are not all equal, so a mix-up of the first with another would show in the
    // check boxes.
    start.matchWholeWord = true;
    start.matchCase = false;
    start.wrapAround = false;
    settings.SetSignalSearch(start);
    {
        FindSignal dialog(&settings);
        // No spy takes the actions here, so the receiver deletes them.
        connect(&dialog, &FindSignal::UserActionEvent, [](UserAction *action) { delete action; });
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("findValue_comboBox"));
        QCOMPARE(Items(combo), (QStringList{"a", "b", "c"}));
        QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("matchWholeWord_checkBox"))->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("matchCase_checkBox"))->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("wrapAround_checkBox"))->isChecked());
        // Searching b while the history holds a, b, c leaves b, a, c.
        combo->setEditText(QStringLiteral("b"));
        dialog.findChild<QPushButton *>(QStringLiteral("findNext_pushButton"))->click();
        // The settings and the drop-down list are changed by the click itself, not just when the
        // dialog ends.
        QCOMPARE(settings.GetSignalSearch().names, (QStringList{"b", "a", "c"}));
        QCOMPARE(Items(combo), (QStringList{"b", "a", "c"}));
        // A new name goes first; the options are saved as they stand at the search.
        combo->setEditText(QStringLiteral("d"));
        dialog.findChild<QCheckBox *>(QStringLiteral("matchCase_checkBox"))->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("findNext_pushButton"))->click();
        QCOMPARE(settings.GetSignalSearch().names, (QStringList{"d", "b", "a", "c"}));
        QVERIFY(settings.GetSignalSearch().matchCase);
        // Typed but not searched: kept when the dialog goes.
        dialog.findChild<QCheckBox *>(QStringLiteral("wrapAround_checkBox"))->setChecked(true);
        combo->setEditText(QStringLiteral("e"));
    }
    // The block above has destroyed the dialog, and that stored the unsearched e and the option
    // changed last.
    QCOMPARE(settings.GetSignalSearch().names, (QStringList{"e", "d", "b", "a", "c"}));
    QVERIFY(settings.GetSignalSearch().wrapAround);

    // Reopened: the most recent text in the box and the saved options.
    FindSignal again(&settings);
    QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("findValue_comboBox"))->currentText(), QStringLiteral("e"));
    QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("wrapAround_checkBox"))->isChecked());
}

// Covers both ways a message goes away: by its own timeout and by a new search.
void TestFindSignal::messageClearsItself()
{
    FindSettings settings;
    FindSignal dialog(&settings);
    connect(&dialog, &FindSignal::UserActionEvent, [](UserAction *action) { delete action; });
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("messasge_label"));
    dialog.SetMessage(QStringLiteral("<font color='red'>Signal not found.</font>"), 20);
    QCOMPARE(label->text(), QStringLiteral("<font color='red'>Signal not found.</font>"));
    // Runs the event loop and tries again until the label is empty, since the timer cannot fire
    // without events being processed.
    QTRY_COMPARE(label->text(), QString());
    // A new search clears a message at once.
    dialog.SetMessage(QStringLiteral("x"), 100000);
    dialog.findChild<QPushButton *>(QStringLiteral("findNext_pushButton"))->click();
    QCOMPARE(label->text(), QString());
}

// Generates main(); the moc output is included after it because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestFindSignal)
#include "tst_FindSignal.moc"
