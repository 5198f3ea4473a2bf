/*
 * Triggers the main menu's entries and the toolbar's buttons and checks the action record that
 * each one emits. A catcher connects to the producer's signal and keeps the records, the lookup
 * helpers find an entry by its text or a button by its tooltip, and Describe turns a record into a
 * short text that the data tables can state. Further tests cover the menu layout, the event type
 * box, repeated snap clicks, the locking of features and the About dialog. The catcher has to be
 * connected before anything is triggered, as it sees only later emissions.
 */
#include "viewer/shell/locking/UiFeatures.h"
#include "viewer/shell/locking/UiLocker.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionMarker.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/window/MainMenu.h"
#include "viewer/shell/window/MainToolbar.h"
#include "viewer/views/input/UserActionZoom.h"

#include "support/ModalDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// What an emitted action is, as one comparable text: class, source, type, thread type and the
// find flags that are set.
QString Describe(const UserAction *action)
{
    if (action == nullptr)
        return QStringLiteral("none");
    QString kind = QStringLiteral("UserAction");
    QStringList flags;
    if (auto *find = dynamic_cast<const UserActionFind *>(action)) {
        kind = QStringLiteral("Find");
        // The order of this list fixes the order in the text: a record with both flags set reads
        // "forward,any", never "any,forward". The expected strings in the tables rely on it.
        const QList<QPair<bool, const char *>> all = {
            {find->Forward(), "forward"},       {find->AnyEdge(), "any"},
            {find->RisingEdge(), "rising"},     {find->FallingEdge(), "falling"},
            {find->Trigger(), "trigger"},       {find->Marker(), "marker"},
            {find->FindValue(), "valueDialog"}, {find->FindSignal(), "signalDialog"},
            {find->SnapToggle(), "snap"},       {find->SignalNameSearch(), "nameSearch"}};
        for (const auto &flag : all) {
            if (flag.first)
                flags << QString::fromLatin1(flag.second);
        }
    } else if (dynamic_cast<const UserActionMarker *>(action)) {
        // Marker and zoom records are told apart by class, type and thread type only; flags they
        // carry do not show in the text.
        kind = QStringLiteral("Marker");
    } else if (dynamic_cast<const UserActionZoom *>(action)) {
        kind = QStringLiteral("Zoom");
    }
    // The shift keeps the top four bits of the source, so 0x60000000 shows as 6. A find of type
    // 144 on thread type 1 then starts "Find 6 144 tt1".
    QString text = QStringLiteral("%1 %2 %3 tt%4")
                       .arg(kind)
                       .arg(action->getSource() >> 28)
                       .arg(action->getType())
                       .arg(action->getThreadType());
    // The flags part is left out when no flag is set, so such a text ends at the thread type
    // without a trailing space.
    if (!flags.isEmpty())
        text += QLatin1Char(' ') + flags.join(QLatin1Char(','));
    return text;
}

// Keeps every action a producer emits.
template <class Producer>
struct Catcher
{
    explicit Catcher(Producer *producer)
    {
        // The catcher becomes the owner of each emitted record. The connection stores this
        // object's address and has no context object, so the catcher must not be copied, moved or
        // destroyed while the producer can still emit.
        QObject::connect(producer, &Producer::UserActionEvent,
                         [this](UserAction *action) { actions.emplace_back(action); });
    }
    // Gives "none" when nothing was caught, so a comparison with an expected action fails instead
    // of reading an empty vector.
    QString Last() const { return actions.empty() ? QStringLiteral("none") : Describe(actions.back().get()); }
    std::vector<std::unique_ptr<UserAction>> actions;
};

// Matches the full text, including the & that marks the mnemonic. Returns null when no entry has
// that text.
QAction *Entry(const MainMenu &menu, const QString &text)
{
    for (QAction *action : menu.EntryActions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Matches the whole tooltip and is case-sensitive: "Zoom Last" has a capital where "Zoom full" has
// none. Returns null when nothing matches.
QToolButton *Button(const MainToolbar &toolbar, const QString &tip)
{
    for (QToolButton *button : toolbar.Buttons()) {
        if (button->toolTip() == tip)
            return button;
    }
    return nullptr;
}

} // namespace

class TestMainMenuToolbar : public QObject
{
    Q_OBJECT

private slots:
    void menuStructure();
    void menuEntries_data();
    void menuEntries();
    void toolbarButtons_data();
    void toolbarButtons();
    void eventSearchFollowsTheEventType_data();
    void eventSearchFollowsTheEventType();
    void snapTwiceIsADuplicate();
    void lockingFeatureOneDisablesOnlyTheReloadButton();
    void aboutShowsTheInstalledDialog();
};

void TestMainMenuToolbar::menuStructure()
{
    QMenuBar bar;
    MainMenu menu(&bar);
    QStringList titles;
    for (QAction *top : bar.actions())
        titles << top->text();
    // Comparing the whole list checks number and order at once. A mismatch ends the test here, so
    // the indexes 0 and 1 used below exist.
    QCOMPARE(titles, QStringList({"&File", "&Tools", "&Help"}));
    QStringList file;
    for (QAction *action : bar.actions()[0]->menu()->actions())
        file << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(file, QStringList({"&Load Signal Database", "&Reload Signal Database",
                                "&Close Signal Database", "-", "&Edit settings", "E&xport settings",
                                "&Import settings", "-", "&Exit"}));
    QStringList tools;
    // Each Tools entry must itself be a submenu, as its menu is used unchecked. It is flattened to
    // "title:entry|entry", with "-" for a separator.
    for (QAction *action : bar.actions()[1]->menu()->actions()) {
        QStringList inner;
        for (QAction *entry : action->menu()->actions())
            inner << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        tools << action->text() + QLatin1Char(':') + inner.join(QLatin1Char('|'));
    }
    QCOMPARE(tools, QStringList({"&Find:Find &Next Event|Find &Previous Event|Find &Value|-|Find &Signal|-|&Go to Sample",
                                 "&Markers:&Add Marker|&Remove Marker|&Lock / Unlock Current",
                                 "&Zoom:Zoom &In|Zoom &Out|Zoom &Full|Zoom &Last"}));
    for (QAction *action : menu.EntryActions())
        QVERIFY(action->shortcut().isEmpty());
}

void TestMainMenuToolbar::menuEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("action");
    // Sources: 1 Shell, 4 name column, 6 wave area.
    QTest::newRow("load") << "&Load Signal Database" << "UserAction 1 1 tt2";
    QTest::newRow("reload") << "&Reload Signal Database" << "UserAction 1 4 tt2";
    QTest::newRow("close") << "&Close Signal Database" << "UserAction 1 3 tt2";
    QTest::newRow("edit settings") << "&Edit settings" << "UserAction 1 6 tt2";
    QTest::newRow("export settings") << "E&xport settings" << "UserAction 1 7 tt2";
    QTest::newRow("import settings") << "&Import settings" << "UserAction 1 8 tt2";
    QTest::newRow("exit") << "&Exit" << "UserAction 1 10 tt2";
    QTest::newRow("next event, any transition") << "Find &Next Event" << "Find 6 144 tt1 forward,any";
    // Searching backwards has no flag of its own; it shows as the absence of "forward".
    QTest::newRow("previous event") << "Find &Previous Event" << "Find 6 144 tt1 any";
    QTest::newRow("find value") << "Find &Value" << "Find 6 144 tt2 forward,valueDialog";
    QTest::newRow("find signal") << "Find &Signal" << "Find 4 144 tt2 forward,signalDialog";
    // Go to Sample is also a find record, told from the searches by its type 160 and by having no
    // flag set.
    QTest::newRow("go to sample") << "&Go to Sample" << "Find 6 160 tt2";
    QTest::newRow("add marker") << "&Add Marker" << "Marker 6 32 tt1";
    QTest::newRow("remove marker") << "&Remove Marker" << "Marker 6 33 tt1";
    QTest::newRow("lock marker") << "&Lock / Unlock Current" << "Marker 6 35 tt1";
    QTest::newRow("zoom in") << "Zoom &In" << "Zoom 6 48 tt1";
    QTest::newRow("zoom out") << "Zoom &Out" << "Zoom 6 49 tt1";
    QTest::newRow("zoom full") << "Zoom &Full" << "Zoom 6 50 tt1";
    QTest::newRow("zoom last") << "Zoom &Last" << "Zoom 6 54 tt1";
}

void TestMainMenuToolbar::menuEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, action);
    QMenuBar bar;
    MainMenu menu(&bar);
    Catcher<MainMenu> caught(&menu);
    QAction *item = Entry(menu, entry);
    QVERIFY(item != nullptr);
    // The slots run before trigger() returns, so the result can be read without serving events.
    item->trigger();
    // An entry connected twice would emit two equal records, which the check of the last one alone
    // would not notice.
    QCOMPARE(caught.actions.size(), size_t(1));
    QCOMPARE(caught.Last(), action);
}

void TestMainMenuToolbar::toolbarButtons_data()
{
    QTest::addColumn<QString>("tip");
    // The icon column is the base name of a picture in the resources: "Load" stands for
    // :/images/icons/Load.png.
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("action");
    QTest::newRow("load") << "Load signal database" << "Load" << "UserAction 1 1 tt2";
    QTest::newRow("reload") << "Reload signal database" << "Reload" << "UserAction 1 4 tt2";
    QTest::newRow("export settings") << "Export settings" << "SaveFormatting" << "UserAction 1 7 tt2";
    QTest::newRow("import settings") << "Import settings" << "LoadFormatting" << "UserAction 1 8 tt2";
    QTest::newRow("export waves") << "Export waves" << "Export" << "UserAction 1 5 tt2";
    QTest::newRow("all signals") << "Open all signals dialog" << "SelectSignals" << "UserAction 1 65 tt1";
    QTest::newRow("zoom full") << "Zoom full" << "ZoomFull" << "Zoom 6 50 tt1";
    QTest::newRow("zoom in") << "Zoom in" << "ZoomIn" << "Zoom 6 48 tt1";
    QTest::newRow("zoom out") << "Zoom out" << "ZoomOut" << "Zoom 6 49 tt1";
    QTest::newRow("zoom last") << "Zoom Last" << "ZoomLast" << "Zoom 6 54 tt1";
    QTest::newRow("add marker") << "Add marker" << "AddCursor" << "Marker 6 32 tt1";
    QTest::newRow("remove marker") << "Remove current marker" << "RemoveCursor" << "Marker 6 33 tt1";
    QTest::newRow("lock marker") << "Lock/unlock current marker" << "LockCursor" << "Marker 6 35 tt1";
    QTest::newRow("snap") << "Snap to transition" << "Magnet" << "Find 6 144 tt1 snap";
    QTest::newRow("find signal") << "Find signal" << "SearchSignal" << "Find 4 144 tt2 forward,signalDialog";
    QTest::newRow("find value") << "Find value" << "SearchValue" << "Find 6 144 tt2 forward,valueDialog";
    QTest::newRow("go to sample") << "Go to sample" << "GoToSignal" << "Find 6 160 tt2";
    QTest::newRow("previous event") << "Find previous event" << "BackwardSearch" << "Find 6 144 tt1 any";
    QTest::newRow("next event") << "Find next event" << "ForwardSearch" << "Find 6 144 tt1 forward,any";
    QTest::newRow("settings") << "Edit Settings" << "Settings" << "UserAction 1 6 tt2";
}

void TestMainMenuToolbar::toolbarButtons()
{
    QFETCH(QString, tip);
    QFETCH(QString, icon);
    QFETCH(QString, action);
    QToolBar bar;
    MainToolbar toolbar(&bar);
    // The table has one row for each of these 20 buttons, so a button added to the toolbar needs a
    // row as well as a new count here.
    QCOMPARE(toolbar.Buttons().size(), 20);
    Catcher<MainToolbar> caught(&toolbar);
    QToolButton *button = Button(toolbar, tip);
    QVERIFY(button != nullptr);
    // The icon is the program's own picture of that name. Both are compared premultiplied, as
    // the icon's pixmap holds it: going back to straight alpha rounds half-transparent pixels.
    const QImage shown =
        button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage file = QImage(QStringLiteral(":/images/icons/%1.png").arg(icon))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Two null images compare equal, so without this check a missing picture and an empty icon
    // would pass together.
    QVERIFY(!file.isNull());
    QCOMPARE(shown, file);
    button->click();
    QCOMPARE(caught.actions.size(), size_t(1));
    QCOMPARE(caught.Last(), action);
}

void TestMainMenuToolbar::eventSearchFollowsTheEventType_data()
{
    // The index is the item's position in the event type box, so reordering the items there breaks
    // these rows.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("previous");
    QTest::newRow("any transition") << 0 << "Find 6 144 tt1 forward,any" << "Find 6 144 tt1 any";
    QTest::newRow("rising edge") << 1 << "Find 6 144 tt1 forward,rising" << "Find 6 144 tt1 rising";
    QTest::newRow("falling edge") << 2 << "Find 6 144 tt1 forward,falling" << "Find 6 144 tt1 falling";
    QTest::newRow("trigger") << 4 << "Find 6 144 tt1 forward,trigger" << "Find 6 144 tt1 trigger";
    QTest::newRow("marker") << 6 << "Find 6 144 tt1 forward,marker" << "Find 6 144 tt1 marker";
}

void TestMainMenuToolbar::eventSearchFollowsTheEventType()
{
    QFETCH(int, index);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    QMainWindow window;
    QToolBar *bar = window.addToolBar(QStringLiteral("t"));
    MainToolbar toolbar(bar);
    MainMenu menu(window.menuBar());
    QComboBox *type = toolbar.EventTypeBox();
    QCOMPARE(type->toolTip(), QStringLiteral("Event type"));
    QCOMPARE(type->count(), 7);
    QCOMPARE(type->itemText(6), QStringLiteral("Marker"));
    // Set before the catcher exists, so only what the buttons emit is recorded.
    type->setCurrentIndex(index);
    Catcher<MainToolbar> caught(&toolbar);
    Button(toolbar, QStringLiteral("Find next event"))->click();
    QCOMPARE(caught.Last(), next);
    Button(toolbar, QStringLiteral("Find previous event"))->click();
    QCOMPARE(caught.Last(), previous);
    // The menu's search ignores the box.
    Catcher<MainMenu> fromMenu(&menu);
    // With index 1 chosen, the toolbar searches for rising edges while the menu still asks for any
    // edge.
    Entry(menu, QStringLiteral("Find &Next Event"))->trigger();
    QCOMPARE(fromMenu.Last(), QStringLiteral("Find 6 144 tt1 forward,any"));
}

void TestMainMenuToolbar::snapTwiceIsADuplicate()
{
    QToolBar bar;
    MainToolbar toolbar(&bar);
    Catcher<MainToolbar> caught(&toolbar);
    QToolButton *snap = Button(toolbar, QStringLiteral("Snap to transition"));
    QVERIFY(snap->isCheckable());
    QVERIFY(snap->isChecked());
    // The first click unchecks the button and the second checks it again, yet both records carry
    // the same snap flag. The record does not tell which state the button went to.
    snap->click();
    snap->click();
    QCOMPARE(caught.actions.size(), size_t(2));
    // Equal records: the queue drops the second while the first is pending.
    QVERIFY(caught.actions[0]->IsSame(*caught.actions[1]));
    QCOMPARE(Describe(caught.actions[1].get()), QStringLiteral("Find 6 144 tt1 snap"));
}

void TestMainMenuToolbar::lockingFeatureOneDisablesOnlyTheReloadButton()
{
    QMainWindow window;
    MainMenu menu(window.menuBar());
    MainToolbar toolbar(window.addToolBar(QStringLiteral("t")));
    UiLocker locker;
    // Menu and toolbar both register before the first lock, so the checks below show how each of
    // them reacts to the same locker.
    menu.RegisterFeatures(&locker);
    toolbar.RegisterFeatures(&locker);
    window.findChild<QToolBar *>()->setIconSize(QSize(32, 32));
    window.resize(1200, 90);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    locker.SetLocked(UiFeature::EditSignals, true);
    // The expected state is worked out per button: false for the reload button, true for the
    // others.
    for (QToolButton *button : toolbar.Buttons())
        QCOMPARE(button->isEnabled(), button->toolTip() != QStringLiteral("Reload signal database"));
    QVERIFY(toolbar.EventTypeBox()->isEnabled());
    // The menu's own reload entry stays enabled as well; the lock reaches only the toolbar's
    // button.
    for (QAction *entry : menu.EntryActions())
        QVERIFY(entry->isEnabled());
    QVERIFY(window.grab().save(QStringLiteral(VEL_BINARY_DIR "/ViewerToolbarLocked.png")));

    // The other features disable nothing; unlocking gives the button back.
    locker.SetLocked(UiFeature::OpenDatabase, true);
    locker.SetLocked(UiFeature::CloseDatabase, true);
    // The other two features are still locked at this point, so finding every button enabled shows
    // that they disable none.
    locker.SetLocked(UiFeature::EditSignals, false);
    for (QToolButton *button : toolbar.Buttons())
        QVERIFY(button->isEnabled());

    // The tables' own switches act the same way.
    toolbar.SetFeatureEnabled(UiFeature::EditSignals, true);
    // Despite the method's name, true acts like a lock and disables the button, and false gives it
    // back.
    QVERIFY(!Button(toolbar, QStringLiteral("Reload signal database"))->isEnabled());
    toolbar.SetFeatureEnabled(UiFeature::EditSignals, false);
    QVERIFY(Button(toolbar, QStringLiteral("Reload signal database"))->isEnabled());
    menu.SetFeatureEnabled(UiFeature::EditSignals, true);
    // The same call on the menu leaves its reload entry enabled, in line with the locker check
    // above.
    QVERIFY(Entry(menu, QStringLiteral("&Reload Signal Database"))->isEnabled());
}

void TestMainMenuToolbar::aboutShowsTheInstalledDialog()
{
    QMenuBar bar;
    MainMenu menu(&bar);
    Catcher<MainMenu> caught(&menu);
    // Without an installed dialog About does nothing.
    Entry(menu, QStringLiteral("&About Tolvex..."))->trigger();
    int shown = 0;
    // The factory is static and so shared by every MainMenu in the process, which is why it is
    // cleared again below.
    MainMenu::SetAboutFactory([] {
        auto *about = new QDialog;
        about->setWindowTitle(QStringLiteral("About"));
        return about;
    });
    // Arranged before the trigger because the modal dialog has to be answered while it is open;
    // accept() closes it.
    ModalDialogs::WhenModal([&shown](QWidget *modal) {
        // Adds 1 only for a dialog with the expected title, so another dialog would leave the
        // count at 0.
        shown += modal->windowTitle() == QStringLiteral("About");
        static_cast<QDialog *>(modal)->accept();
    });
    Entry(menu, QStringLiteral("&About Tolvex..."))->trigger();
    // Cleared before the checks, since a failing check returns at once and would leave the factory
    // installed for later tests.
    MainMenu::SetAboutFactory({});
    QCOMPARE(shown, 1);
    // About opens its dialog directly: neither of the two triggers emitted an action.
    QVERIFY(caught.actions.empty());
}

// Widgets need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestMainMenuToolbar)
#include "tst_MainMenuToolbar.moc"
