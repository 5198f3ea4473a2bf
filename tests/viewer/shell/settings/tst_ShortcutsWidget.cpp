/*
 * Drives ShortcutsWidget as a user would, through child widgets found by object name, and checks
 * the outcome in the list, in the page's KeyMapStore and, after Save, in the settings and the key
 * map file. Dialogs are modal, so a test first registers an answer with AnswerInput() or
 * InEditor() and only then makes the click that opens the dialog. The settings object and the key
 * map file are shared by all tests, and init() resets both before each one. Most tests begin by
 * cloning the built-in set, because only a clone accepts edits.
 */
#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/shortcuts/ShortcutEntry.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/settings/ShortcutEditDialog.h"
#include "viewer/shell/settings/ShortcutsList.h"
#include "viewer/shell/settings/ShortcutsListItem.h"
#include "viewer/shell/settings/ShortcutsWidget.h"
#include "viewer/views/widgets/ShortcutLineEdit.h"

#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

QStringList Column(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Finds the widget placed in column 1 of the row whose action text equals description. The result
// is null when no row matches or the cell holds another kind of widget.
ShortcutsListItem *Marker(ShortcutsList *list, const QString &description)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->text(0) == description)
            return qobject_cast<ShortcutsListItem *>(list->itemWidget(item, 1));
    }
    return nullptr;
}

QTreeWidgetItem *Row(ShortcutsList *list, const QString &description)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == description)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// Answers the next input dialog with text, or cancels it when accept is false; keeps the text it
// proposed.
void AnswerInput(QString *proposed, const QString &text, bool accept = true)
{
    // The handler runs later, while the dialog is open, so proposed must still be alive then; text
    // and accept are copied.
    ModalDialogs::WhenModal([proposed, text, accept](QWidget *modal) {
        auto *input = qobject_cast<QInputDialog *>(modal);
        QVERIFY(input != nullptr);
        *proposed = input->textValue();
        input->setTextValue(text);
        if (accept)
            input->accept();
        else
            input->reject();
    });
}

// Runs the next key editor with handle, keeping the keys it listed when it opened.
void InEditor(QStringList *listed, std::function<void(ShortcutEditDialog *)> handle)
{
    // The keys are read before handle runs, because handle may change them. Each handler passed in
    // ends with a reject, Apply or Cancel, so that the double click which opened the editor can
    // return.
    ModalDialogs::WhenModal([listed, handle](QWidget *modal) {
        auto *editor = qobject_cast<ShortcutEditDialog *>(modal);
        QVERIFY(editor != nullptr);
        *listed = editor->KeyTexts();
        handle(editor);
    });
}

// The row counts the lines now in the list, not the entries of the set, and the two differ under a
// filter. The event goes to the viewport because item views take mouse input there and
// visualItemRect() uses its coordinates.
void DoubleClickRow(ShortcutsList *list, int row)
{
    list->setCurrentItem(list->topLevelItem(row));
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

} // namespace

class TestShortcutsWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void opensOnTheBuiltInSet();
    void cloneSelectsTheNewSetAndEditsItsRows();
    void cancelledOrEmptyNamesChangeNothing();
    void editorAddsAKeyOnceAndApplyReplacesTheKeys();
    void sharedKeyMarksBothRows();
    void filterListsMatchingActionsInSetOrder();
    void builtInSetIsNotEdited();
    void renameRemoveAndSameNames();
    void saveWritesTheUserSetsAndTheChosenName();
};

// QtTest calls this before every test function. The settings are cleared and then loaded again,
// and the key map file is removed, so a set saved by one test cannot be the one on which the next
// test's page opens.
void TestShortcutsWidget::init()
{
    TolvexPersistentSettings::Instance()->clear();
    TolvexPersistentSettings::Instance()->Load();
    QFile::remove(KeyMapStore::KeyMapPath());
}

void TestShortcutsWidget::opensOnTheBuiltInSet()
{
    ShortcutsWidget page;
    auto *sets = page.findChild<QComboBox *>(QStringLiteral("sets_comboBox"));
    QCOMPARE(sets->currentText(), QStringLiteral("Default"));
    ShortcutsList *list = page.List();
    QCOMPARE(list->topLevelItemCount(), 54);
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Action"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Shortcut(s)"));
    // Other tests rely on these positions: the last four of the 54 entries, 50 to 53, are "Zoom
    // in", "Zoom out", "Zoom full" and "Zoom last".
    QCOMPARE(list->topLevelItem(50)->text(0), QStringLiteral("Zoom in"));
    QCOMPARE(list->topLevelItem(50)->text(1), QStringLiteral("I, Z, +"));
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        auto *marker = qobject_cast<ShortcutsListItem *>(list->itemWidget(list->topLevelItem(i), 1));
        QVERIFY(marker != nullptr);
        // No two actions of the built-in set share a key, so a warning seen in a later test comes
        // from that test's own edit.
        QVERIFY(!marker->Warning());
    }
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    // The built-in set can be neither renamed nor removed, and the filter field stays disabled
    // until the filtered view is chosen.
    QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("rename_pushButton"))->isEnabled());
    QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("remove_pushButton"))->isEnabled());
    QVERIFY(!page.findChild<QLineEdit *>(QStringLiteral("filter_lineEdit"))->isEnabled());
}

void TestShortcutsWidget::cloneSelectsTheNewSetAndEditsItsRows()
{
    ShortcutsWidget page;
    auto *sets = page.findChild<QComboBox *>(QStringLiteral("sets_comboBox"));
    QString proposed;
    AnswerInput(&proposed, QStringLiteral("Default (Clone)"));
    page.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"))->click();
    // The proposal is the current set's name with " (Clone)" added.
    QCOMPARE(proposed, QStringLiteral("Default (Clone)"));
    QCOMPARE(sets->count(), 2);
    QCOMPARE(sets->currentIndex(), 1);
    QCOMPARE(sets->currentText(), QStringLiteral("Default (Clone)"));
    QVERIFY(!page.Store()->SetByIndex(1)->IsBuiltIn());
    QVERIFY(page.findChild<QPushButton *>(QStringLiteral("rename_pushButton"))->isEnabled());
    QVERIFY(page.findChild<QPushButton *>(QStringLiteral("remove_pushButton"))->isEnabled());

    // The editor opens on the double-clicked row's action; cancelling keeps its keys.
    QStringList listed;
    InEditor(&listed, [](ShortcutEditDialog *editor) { editor->reject(); });
    DoubleClickRow(page.List(), 51);
    // The editor lists each key on its own, while the row joins the same three with commas.
    QCOMPARE(listed, QStringList({"O", "Shift+Z", "-"}));
    QCOMPARE(page.List()->topLevelItem(51)->text(1), QStringLiteral("O, Shift+Z, -"));
}

void TestShortcutsWidget::cancelledOrEmptyNamesChangeNothing()
{
    ShortcutsWidget page;
    auto *sets = page.findChild<QComboBox *>(QStringLiteral("sets_comboBox"));
    auto *clone = page.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"));
    QString proposed;
    // The first attempt gives a usable name but cancels, the second accepts an empty name. Neither
    // may add a set to the combo box or the store.
    AnswerInput(&proposed, QStringLiteral("Mine"), false);
    clone->click();
    AnswerInput(&proposed, QString());
    clone->click();
    QCOMPARE(sets->count(), 1);
    QCOMPARE(page.Store()->Count(), 1);

    AnswerInput(&proposed, QStringLiteral("Mine"));
    clone->click();
    // Renaming proposes the current name, and an accepted empty name leaves it as it was.
    AnswerInput(&proposed, QString());
    page.findChild<QPushButton *>(QStringLiteral("rename_pushButton"))->click();
    QCOMPARE(proposed, QStringLiteral("Mine"));
    QCOMPARE(sets->itemText(1), QStringLiteral("Mine"));
}

void TestShortcutsWidget::editorAddsAKeyOnceAndApplyReplacesTheKeys()
{
    ShortcutsWidget page;
    QString proposed;
    AnswerInput(&proposed, QStringLiteral("Mine"));
    page.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"))->click();
    ShortcutsList *list = page.List();

    // Pressing Ctrl+K twice in the capture field lists it once, after the keys already there.
    QStringList listed;
    QStringList after;
    InEditor(&listed, [&after](ShortcutEditDialog *editor) {
        auto *field = editor->findChild<ShortcutLineEdit *>(QStringLiteral("newShortcut_lineEdit"));
        for (int i = 0; i < 2; ++i) {
            // Control goes down on its own first, as on a real keyboard. The field must wait for
            // the whole combination, so "Ctrl+K" is listed and a bare Control is not.
            QTest::keyPress(field, Qt::Key_Control);
            QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
            QTest::keyRelease(field, Qt::Key_Control);
        }
        // Taken before Apply, to show what the editor itself held: the second Ctrl+K added
        // nothing.
        after = editor->KeyTexts();
        editor->findChild<QPushButton *>(QStringLiteral("apply_pushButton"))->click();
    });
    // This double click opens the editor and so runs the handler registered above; listed and
    // after are filled once it returns.
    DoubleClickRow(list, 53);
    QCOMPARE(listed, QStringList({"L"}));
    QCOMPARE(after, QStringList({"L", "Ctrl+K"}));
    QCOMPARE(list->topLevelItem(53)->text(1), QStringLiteral("L, Ctrl+K"));
    // Apply must reach the store's entry as well as the text in the row.
    QCOMPARE(page.Store()->SetByIndex(1)->Entries()[53]->KeysText(), QStringLiteral("L, Ctrl+K"));

    // Removing every key and applying leaves the action without keys; Cancel changes nothing.
    InEditor(&listed, [](ShortcutEditDialog *editor) {
        // Both keys, "L" and "Ctrl+K", have to be selected, since the remove button acts on the
        // selection.
        editor->findChild<QListWidget *>(QStringLiteral("currentShortcuts_listWidget"))->selectAll();
        editor->findChild<QPushButton *>(QStringLiteral("removepushButton"))->click();
        editor->findChild<QPushButton *>(QStringLiteral("apply_pushButton"))->click();
    });
    DoubleClickRow(list, 53);
    QCOMPARE(list->topLevelItem(53)->text(1), QString());
    QVERIFY(page.Store()->SetByIndex(1)->Entries()[53]->Keys().isEmpty());

    InEditor(&listed, [](ShortcutEditDialog *editor) {
        // F9 goes into the editor's list only. Cancel drops it, so the entry emptied by the
        // previous edit stays empty.
        editor->NewShortcut(QKeySequence(QStringLiteral("F9")));
        editor->findChild<QPushButton *>(QStringLiteral("cancel_pushButton"))->click();
    });
    DoubleClickRow(list, 53);
    QVERIFY(page.Store()->SetByIndex(1)->Entries()[53]->Keys().isEmpty());
}

void TestShortcutsWidget::sharedKeyMarksBothRows()
{
    ShortcutsWidget page;
    QString proposed;
    AnswerInput(&proposed, QStringLiteral("Mine"));
    page.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"))->click();
    ShortcutsList *list = page.List();

    QStringList listed;
    InEditor(&listed, [](ShortcutEditDialog *editor) {
        // "Zoom in" already has I, Z and +, so Z on "Zoom full" makes a conflict between these
        // two. "Zoom out" has Shift+Z, which is a different key sequence and must stay unmarked.
        editor->NewShortcut(QKeySequence(QStringLiteral("Z")));
        editor->on_apply_pushButton_clicked();
    });
    DoubleClickRow(list, 52); // "Zoom full"
    QCOMPARE(listed, QStringList({"F"}));

    ShortcutsListItem *zoomIn = Marker(list, QStringLiteral("Zoom in"));
    ShortcutsListItem *zoomFull = Marker(list, QStringLiteral("Zoom full"));
    QVERIFY(zoomIn->Warning());
    QVERIFY(zoomFull->Warning());
    QVERIFY(!Marker(list, QStringLiteral("Zoom out"))->Warning());
    // Each marker names the other action: the one on "Zoom in" speaks of "Zoom full".
    QCOMPARE(zoomIn->WarningText(),
             QStringLiteral("Action \"Zoom full\" also contains same shortcut \"Z\""));
    QVERIFY(zoomIn->WarningLabel() != nullptr);
    QCOMPARE(zoomIn->WarningLabel()->toolTip(), zoomIn->WarningText());
    QCOMPARE(zoomIn->WarningLabel()->objectName(), QStringLiteral("Warning Label"));
    QVERIFY(!zoomIn->WarningLabel()->pixmap(Qt::ReturnByValue).isNull());

    // The row is tinted reddish where the marker paints; a plain row is not.
    page.resize(800, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Scrolling to the last row brings the zoom rows into the 400 pixel high page before the
    // picture is taken.
    list->scrollToItem(Row(list, QStringLiteral("Zoom last")));
    const QImage shot = page.grab().toImage();
    shot.save(QStringLiteral(VEL_BINARY_DIR "/ShortcutsWidget.png"));
    // The picture covers the whole page, so the point, 4 pixels in from the marker's left edge at
    // half its height, is mapped from the marker to the page.
    const QPoint tinted = zoomIn->mapTo(&page, QPoint(4, zoomIn->height() / 2));
    const QPoint plain = Marker(list, QStringLiteral("Zoom out"))
                             ->mapTo(&page, QPoint(4, zoomIn->height() / 2));
    const QColor red = shot.pixelColor(tinted);
    // The test asks for a clear lead of red over blue instead of an exact colour. A pixel of 255,
    // 200, 200 would pass with a lead of 55, while a grey has none and suits the plain row's limit
    // of 20.
    QVERIFY2(red.red() > red.blue() + 40, qPrintable(red.name()));
    const QColor normal = shot.pixelColor(plain);
    QVERIFY2(qAbs(normal.red() - normal.blue()) < 20, qPrintable(normal.name()));

    // A press on the icon shows the conflict lines.
    BoxRecorder boxes;
    // The label's geometry is given in its parent's coordinates, which suits a click sent to the
    // marker and not to the label.
    const QPoint icon = zoomIn->WarningLabel()->geometry().center();
    QTest::mouseClick(zoomIn, Qt::LeftButton, Qt::NoModifier, icon);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].text, zoomIn->WarningText());
}

void TestShortcutsWidget::filterListsMatchingActionsInSetOrder()
{
    ShortcutsWidget page;
    QString proposed;
    AnswerInput(&proposed, QStringLiteral("Mine"));
    page.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"))->click();
    auto *filtered = page.findChild<QRadioButton *>(QStringLiteral("showFiltered_radioButton"));
    auto *filter = page.findChild<QLineEdit *>(QStringLiteral("filter_lineEdit"));
    ShortcutsList *list = page.List();

    // With the filter text still empty, the filtered view lists all 54 actions.
    filtered->setChecked(true);
    QVERIFY(filter->isEnabled());
    QCOMPARE(list->topLevelItemCount(), 54);
    // Capitals find "Zoom in" and the others, so the match ignores case.
    filter->setText(QStringLiteral("ZOOM"));
    QCOMPARE(Column(list, 0),
             QStringList({"Zoom in", "Zoom out", "Zoom full", "Zoom last"}));

    // The second filtered row edits "Zoom out", not the set's second entry.
    QStringList listed;
    InEditor(&listed, [](ShortcutEditDialog *editor) {
        editor->NewShortcut(QKeySequence(QStringLiteral("F8")));
        editor->on_apply_pushButton_clicked();
    });
    DoubleClickRow(list, 1);
    QCOMPARE(listed, QStringList({"O", "Shift+Z", "-"}));
    QCOMPARE(Row(list, QStringLiteral("Zoom out"))->text(1), QStringLiteral("O, Shift+Z, -, F8"));
    // Row 1 of the filtered list stands for entry 51. Had the row number been used as an index
    // into the set, F8 would have landed on entry 1, whose keys are checked here.
    QCOMPARE(page.Store()->SetByIndex(1)->Entries()[1]->KeysText(),
             QStringLiteral("Ctrl+Alt+Shift+B"));

    // The text "ZOOM" is still in the field, but it no longer narrows the list once all actions
    // are shown.
    page.findChild<QRadioButton *>(QStringLiteral("showAll_radioButton"))->setChecked(true);
    QVERIFY(!filter->isEnabled());
    QCOMPARE(list->topLevelItemCount(), 54);
}

void TestShortcutsWidget::builtInSetIsNotEdited()
{
    ShortcutsWidget page;
    BoxRecorder boxes;
    ShortcutsList *list = page.List();
    // Any key, an arrow too, and a double click ask to edit; the built-in set refuses.
    QTest::keyClick(list, Qt::Key_Down);
    DoubleClickRow(list, 3);
    // One box comes from the arrow key and one from the double click. No editor answer is
    // registered, because the refusal comes in place of the editor.
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Default Shortcut Set"));
    QCOMPARE(boxes.boxes[0].text,
             QStringLiteral("The current shortcut set is the default one and can not be changed.\n"
                            "To create a new set, click on the 'Clone' button."));
    QCOMPARE(list->topLevelItem(3)->text(1), QStringLiteral("Ctrl+Alt+N"));
}

// Two sets may carry the same name, and the page then shows the first set of that name whichever
// is selected. The twins are given different zoom-in keys so that the list reveals which set it is
// showing.
void TestShortcutsWidget::renameRemoveAndSameNames()
{
    ShortcutsWidget page;
    auto *sets = page.findChild<QComboBox *>(QStringLiteral("sets_comboBox"));
    auto *clone = page.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"));
    QString proposed;
    AnswerInput(&proposed, QStringLiteral("Twin"));
    clone->click();
    // The first twin loses its zoom-in keys; the second keeps them.
    QStringList listed;
    InEditor(&listed, [](ShortcutEditDialog *editor) {
        editor->findChild<QListWidget *>(QStringLiteral("currentShortcuts_listWidget"))->selectAll();
        editor->on_removepushButton_clicked();
        editor->on_apply_pushButton_clicked();
    });
    DoubleClickRow(page.List(), 50);
    // Back to the built-in set, so that the second twin is cloned from the full keys and not from
    // the first twin, which has just lost some.
    sets->setCurrentIndex(0);
    AnswerInput(&proposed, QStringLiteral("Twin"));
    clone->click();
    QCOMPARE(sets->count(), 3);
    QCOMPARE(sets->currentIndex(), 2);
    // Selecting either twin shows the first one's entries.
    QCOMPARE(page.List()->topLevelItem(50)->text(1), QString());
    // Index 1 is the first twin itself, so its empty text is its own; at index 2 the same empty
    // text came from the name lookup.
    sets->setCurrentIndex(1);
    QCOMPARE(page.List()->topLevelItem(50)->text(1), QString());

    // The rename applies to the first twin, at index 1. After it only the second set is called
    // "Twin", so selecting index 2 shows that set's own keys, "I, Z, +".
    AnswerInput(&proposed, QStringLiteral("Renamed"));
    page.findChild<QPushButton *>(QStringLiteral("rename_pushButton"))->click();
    QCOMPARE(proposed, QStringLiteral("Twin"));
    QCOMPARE(sets->currentText(), QStringLiteral("Renamed"));
    sets->setCurrentIndex(2);
    QCOMPARE(page.List()->topLevelItem(50)->text(1), QStringLiteral("I, Z, +"));

    // Index 2 is current, so the remaining "Twin" goes, leaving the built-in set at 0 and
    // "Renamed" at 1. The list must still be full for the set that is selected next.
    page.findChild<QPushButton *>(QStringLiteral("remove_pushButton"))->click();
    QCOMPARE(sets->count(), 2);
    QCOMPARE(page.Store()->Count(), 2);
    QCOMPARE(page.Store()->SetByIndex(1)->Name(), QStringLiteral("Renamed"));
    QCOMPARE(page.List()->topLevelItemCount(), 54);
}

// Each page lives in its own block, so it is destroyed before the file and the settings are
// checked. This also shows that closing a page saves nothing by itself.
void TestShortcutsWidget::saveWritesTheUserSetsAndTheChosenName()
{
    {
        // Changes without Save write nothing.
        ShortcutsWidget page;
        QString proposed;
        AnswerInput(&proposed, QStringLiteral("Dropped"));
        page.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"))->click();
    }
    QVERIFY(!QFile::exists(KeyMapStore::KeyMapPath()));
    QVERIFY(TolvexPersistentSettings::Instance()->ShortcutSetName().isEmpty());

    {
        ShortcutsWidget page;
        QString proposed;
        AnswerInput(&proposed, QStringLiteral("Kept"));
        page.findChild<QPushButton *>(QStringLiteral("cloneSet_pushButton"))->click();
        // Save returns 0 here, with the clone as the current set; its name is what the settings
        // keep as the chosen one.
        QCOMPARE(page.Save(), 0);
    }
    QCOMPARE(TolvexPersistentSettings::Instance()->ShortcutSetName(), QStringLiteral("Kept"));
    // The file opens with the user's set, so the built-in set is not written ahead of it. The
    // set's name stands in brackets, followed by its first entry.
    QVERIFY(TestFiles::Read(KeyMapStore::KeyMapPath()).startsWith("[Kept]\n\"SC_BUS_CREATE\""));

    // A new page opens on the saved set.
    ShortcutsWidget again;
    QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("sets_comboBox"))->currentText(),
             QStringLiteral("Kept"));
    // The remove button is enabled, so the set read back from the file counts as the user's own
    // and not as built in.
    QVERIFY(again.findChild<QPushButton *>(QStringLiteral("remove_pushButton"))->isEnabled());
}

// Widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestShortcutsWidget)
#include "tst_ShortcutsWidget.moc"
