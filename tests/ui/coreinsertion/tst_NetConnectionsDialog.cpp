// The net connections dialog on the user's-Vivado stand-in and its fixture design
// (tests/fixtures/vivado/netlist.tcl): the hierarchy fetched one level ahead, the found nets with
// their bus bits, the filters, picking, the probe limit, the saved filter, the editors that open
// it, and searches asked for while a slow one runs.

#include "CapturePage.h"
#include "foundation/app/AppPersistentSettings.h"
#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/VivadoNetlistSession.h"
#include "ui/coreinsertion/capture/DataGroupSignalList.h"
#include "ui/coreinsertion/nets/NetConnectionsDialog.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/netlist/NetlistExplorer.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using CapturePage::Fixture;
using CapturePage::SignalNames;
using CapturePage::TriggerFlags;

namespace {

// Looks at direct children only and returns the first whose column 0 text is exactly the given
// one, or nullptr. Callers use the result without a check, so the name asked for must be in the
// fixture design and already fetched.
QTreeWidgetItem *Child(QTreeWidgetItem *item, const QString &text)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == text)
            return item->child(i);
    return nullptr;
}

// Top-level rows only, in the order shown: the bits under a bus are left out, while the hint rows
// of a submodule search are included.
QStringList Texts(QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// One level down only; rows deeper in the tree need a call on their own parent.
QStringList ChildTexts(QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

} // namespace

class TestNetConnectionsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // QtTest runs this before each test function and each data row. A dialog starts from the saved
    // filter, so without the clearing the choices made in filterMenuIsSaved would change what
    // later tests find listed.
    void init() { AppPersistentSettings().clear(); }
    void filters_data();
    void filters();
    void browseAndPick();
    void probeLimit();
    void filterMenuIsSaved();
    void editProbesSetsTheGroup();
    void samplingClockButton();
    void linkDown();
    void typingDuringASlowSearch();
    void enterInTheFilterRunsTheSearch();
    void listMadeInSlices();
    void busBitsOfASubmodule();

private:
    // The dialog in data mode on the stand-in, shown and initialised.
    NetConnectionsDialog *NewDialog(int mode);
    // Finds a descendant by both class and object name. A missing widget aborts the whole run
    // through qFatal, so callers can use the pointer unchecked.
    template <class T>
    static T *W(QWidget *in, const char *name)
    {
        T *w = in->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    // Declared before m_dialog and so destroyed after it: the dialog is given plain pointers to
    // the link and the explorer held here.
    VivadoNetlistSession m_net;
    std::unique_ptr<NetConnectionsDialog> m_dialog;
};

// When a check fails in initTestCase, QtTest skips the test functions, so none of them has to
// handle a session that did not start.
void TestNetConnectionsDialog::initTestCase()
{
    QVERIFY2(m_net.Start("netlist.tcl"), qPrintable(m_net.Error()));
}

// The dialog goes first, because it was handed the link and explorer of the session that Stop
// ends.
void TestNetConnectionsDialog::cleanupTestCase()
{
    m_dialog.reset();
    m_net.Stop();
}

// Sets mode, link and explorer before InitDesignHierarchy, which reads the design through them. A
// result other than 0 gives nullptr, which callers check at once. The dialog stays owned by
// m_dialog, so the returned pointer is valid only until the next call or reset.
NetConnectionsDialog *TestNetConnectionsDialog::NewDialog(int mode)
{
    m_dialog.reset(new NetConnectionsDialog);
    m_dialog->SetMode(mode);
    m_dialog->SetVivadoIntf(m_net.link.get());
    m_dialog->SetNetlistExplorer(m_net.explorer.get());
    m_dialog->show();
    if (m_dialog->InitDesignHierarchy() != 0)
        return nullptr;
    return m_dialog.get();
}

// Types 0, 1 and 2 are plain text, wildcards and regular expression. The kept names must come back
// in the order of the input list.
void TestNetConnectionsDialog::filters_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("kept");
    // The names come in near pairs that expose a wrong match: "data[31]" shows a missing end
    // anchor, "dataX3]" a bracket taken as any character, and "axb" a dot taken as any character.
    const QStringList names{"clk", "clk_div", "sys_clk", "data[3]", "data[31]", "dataX3]", "a.b", "axb"};
    QTest::addColumn<QStringList>("names");
    // Empty text must keep everything for each type. It matters for wildcards, where an anchored
    // empty pattern would otherwise match no name at all.
    for (int type : {0, 1, 2})
        QTest::newRow(qPrintable(QString("empty text, type %1").arg(type))) << type << false << "" << names << names;
    QTest::newRow("plain, no case") << 0 << false << "CLK" << QStringList{"clk", "clk_div", "sys_clk"} << names;
    QTest::newRow("plain, case") << 0 << true << "CLK" << QStringList{} << names;
    QTest::newRow("wildcard anchored") << 1 << false << "clk" << QStringList{"clk"} << names;
    QTest::newRow("wildcard prefix") << 1 << false << "clk*" << QStringList{"clk", "clk_div"} << names;
    // Read as a character set, the pattern would match "data3" and miss the real net "data[3]", so
    // bus bits could not be searched by name.
    QTest::newRow("wildcard brackets are plain") << 1 << false << "data[3]" << QStringList{"data[3]"} << names;
    QTest::newRow("wildcard dot is plain") << 1 << false << "a.b" << QStringList{"a.b"} << names;
    // The bracket is never closed, which would be an error in a character set; taken literally it
    // finds both names containing "a[3".
    QTest::newRow("wildcard inside") << 1 << true << "*a[3*" << QStringList{"data[3]", "data[31]"} << names;
    QTest::newRow("regular expression") << 2 << false << "^data\\[3" << QStringList{"data[3]", "data[31]"} << names;
    // The expression is not anchored and its dot stands for any character, so "axb" is kept here
    // but not in the wildcard row with the same text.
    QTest::newRow("regular expression, dot") << 2 << false << "a.b" << QStringList{"a.b", "axb"} << names;
    // An expression that does not compile, as while the user is still typing it, keeps nothing and
    // must not fail.
    QTest::newRow("invalid expression") << 2 << false << "(" << QStringList{} << names;
}

// Filter is called on the class with plain lists, so these rows need neither a dialog nor a Vivado
// query.
void TestNetConnectionsDialog::filters()
{
    QFETCH(int, type);
    QFETCH(bool, caseSensitive);
    QFETCH(QString, text);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, names);
    QCOMPARE(NetConnectionsDialog::Filter(names, type, caseSensitive, text), kept);
}

// Follows one user session from the tree to Done. Each step builds on the picks of the one before,
// so the expected signal lists and counts depend on the order.
void TestNetConnectionsDialog::browseAndPick()
{
    NetConnectionsDialog *dialog = NewDialog(1);
    QVERIFY(dialog);
    auto *hierarchy = W<QTreeWidget>(dialog, "DesignHierarchy_treeWidget");
    auto *found = W<QTreeWidget>(dialog, "FoundSignals_treeWidget");
    QCOMPARE(Texts(hierarchy), QStringList({"top"}));
    QTreeWidgetItem *top = hierarchy->topLevelItem(0);
    QCOMPARE(ChildTexts(top), QStringList({"gen[0].u", "u_big", "u_core"}));
    // One level ahead: the children of the top's children are there, not those below.
    QTreeWidgetItem *core = Child(top, "u_core");
    QCOMPARE(ChildTexts(core), QStringList({"u_ctrl", "u_pipe"}));
    QTreeWidgetItem *pipe = Child(core, "u_pipe");
    QCOMPARE(pipe->childCount(), 0);
    // Expanding a cell fetches the children of its children, which keeps the expand arrows right
    // one level further down. The fetch is finished when the call returns.
    core->setExpanded(true);
    QCOMPARE(ChildTexts(pipe), QStringList({"u_leaf"}));
    QCOMPARE(ChildTexts(Child(top, "gen[0].u")), QStringList({"core"}));
    // The top's own nets.
    QCOMPARE(Texts(found), QStringList({"led[1..0]", "rst_n"}));

    // Changing the current cell runs a search, and the list is complete when the call returns, so
    // it can be compared without waiting.
    hierarchy->setCurrentItem(pipe);
    QCOMPARE(Texts(found), QStringList({"data[7..0]", "state_q", "valid"}));
    QTreeWidgetItem *bus = found->topLevelItem(0);
    bus->setExpanded(true);
    dialog->resize(900, 650);
    QVERIFY(dialog->grab().save(QDir::tempPath() + "/ci2_net_bus.png"));
    // The bits are listed upwards from 0 although the bus is named from 7 down to 0.
    QCOMPARE(ChildTexts(bus), QStringList({"data[0]", "data[1]", "data[2]", "data[3]", "data[4]", "data[5]",
                                           "data[6]", "data[7]"}));
    // A bit picked by a double click adds its full path; the bus itself counts 8.
    found->clearSelection();
    Child(bus, "data[3]")->setSelected(true);
    // The slot is called directly with an invalid index; it still adds data[3] because it works
    // from the selected rows, which is why the selection is set first.
    dialog->on_FoundSignals_treeWidget_doubleClicked(QModelIndex());
    found->clearSelection();
    bus->setSelected(true);
    W<QPushButton>(dialog, "AddSelection_pushButton")->click();
    W<QPushButton>(dialog, "AddSelection_pushButton")->click(); // twice: listed once
    QCOMPARE(dialog->DataSignals(), QStringList({"u_core/u_pipe/data[3]", "u_core/u_pipe/data[7..0]"}));
    // One for the single bit plus eight for the bus. data[3] is counted twice, since the count
    // goes by entry and does not look for overlap.
    QCOMPARE(W<QLabel>(dialog, "nrOfProbes_label")->text(), QStringLiteral("Number of probes : 9"));
    // The cell lists three nets and data[7..0] is already picked, so only state_q and valid are
    // added: 2 + 2 = 4.
    W<QPushButton>(dialog, "AddAll_pushButton")->click();
    QCOMPARE(dialog->DataSignals().size(), 4);

    // Typing filters the list of the cell (plain text by default, no case).
    QTest::keyClicks(W<QLineEdit>(dialog, "filterSignals_lineEdit"), "STATE");
    QCOMPARE(Texts(found), QStringList({"state_q"}));

    // Escape is ignored; Done gives 0.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    W<QPushButton>(dialog, "Done_pushButton")->click();
    QCOMPARE(dialog->Result(), 0);
}

void TestNetConnectionsDialog::probeLimit()
{
    NetConnectionsDialog *dialog = NewDialog(1);
    QVERIFY(dialog);
    // The width is taken from the name, as neither net has to exist in the design: 2047..0 is 2048
    // probes and the scalar "one" makes 2049, one over the limit.
    dialog->SetDataSignals({"wide[2047..0]", "one"});
    auto *done = W<QPushButton>(dialog, "Done_pushButton");
    auto *count = W<QLabel>(dialog, "nrOfProbes_label");
    QCOMPARE(count->text(), QStringLiteral("<font color='red'>Number of probes : 2049. Maximum allowed is 2048!</font>"));
    QVERIFY(!done->isEnabled());
    // A search returns the dialog to idle: Done stays off.
    auto *hierarchy = W<QTreeWidget>(dialog, "DesignHierarchy_treeWidget");
    hierarchy->setCurrentItem(Child(hierarchy->topLevelItem(0), "u_core"));
    QVERIFY(!done->isEnabled());
    auto *list = W<QListWidget>(dialog, "DataSignals_listWidget");
    // Row 1 is "one", as the list keeps the order given. Removing it leaves exactly 2048, which is
    // still allowed.
    list->item(1)->setSelected(true);
    W<QPushButton>(dialog, "RemoveSelection_pushButton")->click();
    QCOMPARE(count->text(), QStringLiteral("Number of probes : 2048"));
    QVERIFY(done->isEnabled());
    // The red text as drawn.
    dialog->SetDataSignals({"x"});
    const QImage image = count->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    QVERIFY(red > 20);
    dialog->resize(900, 650);
    QVERIFY(dialog->grab().save(QDir::tempPath() + "/ci2_net_dialog.png"));
}

// The filter options are switched one after another on the same cell and add up, so the order of
// the triggers decides each expected list.
void TestNetConnectionsDialog::filterMenuIsSaved()
{
    NetConnectionsDialog *dialog = NewDialog(1);
    QVERIFY(dialog);
    auto *hierarchy = W<QTreeWidget>(dialog, "DesignHierarchy_treeWidget");
    auto *found = W<QTreeWidget>(dialog, "FoundSignals_treeWidget");
    QTreeWidgetItem *pipe = Child(Child(hierarchy->topLevelItem(0), "u_core"), "u_pipe");
    hierarchy->setCurrentItem(pipe);
    // Keyed by the visible text, so a renamed menu entry has to be renamed here too.
    QMap<QString, QAction *> actions;
    for (QAction *a : dialog->FilterMenu()->actions())
        actions.insert(a->text(), a);
    actions["MARK_DEBUG signals"]->trigger();
    QCOMPARE(Texts(found), QStringList({"data[7..0]"}));
    // Goes back from the MARK_DEBUG choice before the flip-flop filter is set; otherwise both
    // would apply and state_q would be missing below.
    actions["All signals"]->trigger();
    actions["Flip-Flops only"]->trigger();
    // Only bit 3 of the bus passes the flip-flop filter, so it is listed as a single net and not
    // as data[7..0].
    QCOMPARE(Texts(found), QStringList({"data[3]", "state_q"}));
    actions["Plain text with wildcards"]->trigger();
    QTest::keyClicks(W<QLineEdit>(dialog, "filterSignals_lineEdit"), "data[3]");
    QCOMPARE(Texts(found), QStringList({"data[3]"}));
    actions["Case sensitive"]->trigger();
    actions["Search submodules"]->trigger();
    // Switched on, the submodule search shows the hint; its button lists the nets below.
    QCOMPARE(Texts(found), QStringList({"", "Press 'Enter' key in the 'Signal filter' field",
                                        "or click on the 'Search' button to update."}));
    // The rows shown are hints and not nets, so adding all of them must be impossible.
    QVERIFY(!W<QPushButton>(dialog, "AddAll_pushButton")->isEnabled());
    // Read while the dialog is still open: the choices are stored as they are made, not when Done
    // is pressed.
    AppPersistentSettings settings;
    QCOMPARE(settings.value("CoreInsertion/NetFilter/SignalType").toInt(), 0);
    QCOMPARE(settings.value("CoreInsertion/NetFilter/FilterType").toInt(), 1);
    QCOMPARE(settings.value("CoreInsertion/NetFilter/CaseSensitive").toBool(), true);
    QCOMPARE(settings.value("CoreInsertion/NetFilter/SubModules").toBool(), true);
    QCOMPARE(settings.value("CoreInsertion/NetFilter/FlipFlopsOnly").toBool(), true);
    // A new dialog starts from the saved filter.
    NetConnectionsDialog again;
    for (QAction *a : again.FilterMenu()->actions())
        if (a->text() == "Plain text with wildcards" || a->text() == "Search submodules")
            QVERIFY(a->isChecked());
}

// Covers the round trip from group to dialog and back: the group's probes are preselected, and
// Done writes the edited list back while signals that stay keep their own settings.
void TestNetConnectionsDialog::editProbesSetsTheGroup()
{
    Fixture f(0);
    f.page.SetVivadoIntf(m_net.link.get());
    f.page.SetNetlistExplorer(m_net.explorer.get());
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0)->child(0));
    DataGroup *editor = f.page.DataGroupPage();
    editor->SetProbes({"rst_n", "old"});
    // Turned off so that the test can tell a kept signal from one created anew, which would get
    // the default flag.
    f.Unit(0)->DataGroup(0)->Signal(0)->SetTrigger(false);
    QStringList preselected;
    // Installed before the click, because the click does not return until the modal dialog has
    // closed.
    ModalDialogs::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<NetConnectionsDialog *>(modal);
        QVERIFY(dialog);
        // The dialog may still be searching when the handler starts, so wait for the first rows
        // before using them.
        QTRY_VERIFY(dialog->findChild<QTreeWidget *>("FoundSignals_treeWidget")->topLevelItemCount() > 0);
        // Copied out and compared after the dialog has closed, since a failed check in here would
        // leave only the handler and not the test.
        preselected = dialog->DataSignals();
        auto *list = dialog->findChild<QListWidget *>("DataSignals_listWidget");
        list->item(1)->setSelected(true);
        dialog->findChild<QPushButton *>("RemoveSelection_pushButton")->click();
        auto *found = dialog->findChild<QTreeWidget *>("FoundSignals_treeWidget");
        found->topLevelItem(0)->setSelected(true); // led[1..0]
        dialog->findChild<QPushButton *>("AddSelection_pushButton")->click();
        dialog->findChild<QPushButton *>("Done_pushButton")->click();
    });
    W<QPushButton>(editor, "EditProbes_pushButton")->click();
    QCOMPARE(preselected, QStringList({"rst_n", "old"}));
    QCOMPARE(SignalNames(f.Unit(0)->DataGroup(0)), QStringList({"rst_n", "led[1..0]"}));
    // rst_n keeps its trigger off, while the new led[1..0] starts with it on.
    QCOMPARE(TriggerFlags(f.Unit(0)->DataGroup(0)), QStringLiteral("-T"));
    // One for rst_n and two for led[1..0].
    QCOMPARE(f.Unit(0)->NrOfDataProbes(), 3);
    QVERIFY(W<QPushButton>(editor, "EditProbes_pushButton")->isEnabled());
}

void TestNetConnectionsDialog::samplingClockButton()
{
    Fixture f(0);
    f.page.SetVivadoIntf(m_net.link.get());
    f.page.SetNetlistExplorer(m_net.explorer.get());
    ModalDialogs::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<NetConnectionsDialog *>(modal);
        QVERIFY(dialog);
        auto *found = dialog->findChild<QTreeWidget *>("FoundSignals_treeWidget");
        // Opened from the clock button the dialog offers sys_clk alone, whereas in data mode the
        // same top cell lists led[1..0] and rst_n.
        QTRY_COMPARE(Texts(found), QStringList({"sys_clk"}));
        found->topLevelItem(0)->setSelected(true);
        dialog->findChild<QPushButton *>("AddSelection_pushButton")->click();
        QCOMPARE(dialog->ClockSignal(), QStringLiteral("sys_clk"));
        dialog->findChild<QPushButton *>("Done_pushButton")->click();
    });
    W<QPushButton>(f.page.CaptureUnitPage(), "SamplingClock_pushButton")->click();
    // Both the stored unit and the page's field must have the picked clock.
    QCOMPARE(f.Unit(0)->SamplingClock(), QStringLiteral("sys_clk"));
    QCOMPARE(W<QLineEdit>(f.page.CaptureUnitPage(), "SamplingClock_lineEdit")->text(), QStringLiteral("sys_clk"));
}

void TestNetConnectionsDialog::linkDown()
{
    // The dialog of an earlier test may still be shown, and the check below that no dialog is
    // visible would count it.
    m_dialog.reset();
    BoxRecorder boxes;
    CfgDB project;
    // Never connected, while the explorer used below has a working link. The refusal therefore has
    // to come from the page's check of its own link.
    VivadoIntf down(&project);
    Fixture f(0);
    f.page.SetVivadoIntf(&down);
    f.page.SetNetlistExplorer(m_net.explorer.get());
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0)->child(0));
    W<QPushButton>(f.page.DataGroupPage(), "EditProbes_pushButton")->click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Not Linked to Vivado"));
    QVERIFY(ModalDialogs::VisibleDialogs().isEmpty());
    QVERIFY(W<QPushButton>(f.page.DataGroupPage(), "EditProbes_pushButton")->isEnabled());
}

void TestNetConnectionsDialog::typingDuringASlowSearch()
{
    NetConnectionsDialog *dialog = NewDialog(1);
    QVERIFY(dialog);
    auto *hierarchy = W<QTreeWidget>(dialog, "DesignHierarchy_treeWidget");
    auto *found = W<QTreeWidget>(dialog, "FoundSignals_treeWidget");
    auto *filter = W<QLineEdit>(dialog, "filterSignals_lineEdit");
    hierarchy->setCurrentItem(Child(Child(hierarchy->topLevelItem(0), "u_core"), "u_pipe"));
    // Through submodules every search queries Vivado again; the next query is slow.
    for (QAction *a : dialog->FilterMenu()->actions())
        if (a->text() == "Search submodules")
            a->trigger();
    // Switched only after the cell and the submodule option are set, so that the delay falls on
    // the search started by the first key.
    QVERIFY(m_net.standIn->Switch("late 300"));
    const int before = dialog->SearchesRun();
    bool typedWhileRunning = false;
    // Typed while the slow search of the first key runs: each key asks for a search.
    QTimer::singleShot(0, [&] {
        // Runs inside the keyClicks call below: the search lets events through while it waits for
        // Vivado, so these keys arrive in the middle of it.
        typedWhileRunning = dialog->IsSearching();
        QTest::keyClicks(filter, "al");
    });
    QTest::keyClicks(filter, "v");
    QVERIFY(typedWhileRunning);
    // The slow search, then one more for the latest text: not one per key, none beside another.
    QCOMPARE(dialog->SearchesRun() - before, 2);
    QVERIFY(!dialog->IsSearching());
    // Typing in submodule mode queries again but shows only the hints; the nets appear when the
    // search button is pressed.
    QCOMPARE(Texts(found).size(), 3); // the hint rows
    QVERIFY(W<QPushButton>(dialog, "Cancel_pushButton")->isEnabled());
    // The search button lists the nets below, filtered by the text typed.
    W<QPushButton>(dialog, "hierarchyFilter_pushButton")->click();
    // The text is "v" followed by "al", and of the nets below u_pipe only "valid" contains it.
    QCOMPARE(Texts(found), QStringList({"valid"}));
    QVERIFY(W<QPushButton>(dialog, "Done_pushButton")->isEnabled());
}

// The hint rows ask for Enter in the filter field: it runs the search button, never the filter
// menu; with the button off (no submodule search) Enter does nothing.
void TestNetConnectionsDialog::enterInTheFilterRunsTheSearch()
{
    NetConnectionsDialog *dialog = NewDialog(1);
    QVERIFY(dialog);
    auto *hierarchy = W<QTreeWidget>(dialog, "DesignHierarchy_treeWidget");
    auto *found = W<QTreeWidget>(dialog, "FoundSignals_treeWidget");
    auto *filter = W<QLineEdit>(dialog, "filterSignals_lineEdit");
    hierarchy->setCurrentItem(Child(Child(hierarchy->topLevelItem(0), "u_core"), "u_pipe"));
    QTest::keyClicks(filter, "val");
    QCOMPARE(Texts(found), QStringList({"valid"}));
    QTest::keyClick(filter, Qt::Key_Return);
    // In a QDialog, Enter can press an autoDefault button even when the focus is in a line edit,
    // and the filter button would then open its menu.
    QVERIFY(!dialog->FilterMenu()->isVisible());
    QCOMPARE(Texts(found), QStringList({"valid"}));

    for (QAction *a : dialog->FilterMenu()->actions())
        if (a->text() == "Search submodules")
            a->trigger();
    QCOMPARE(Texts(found).size(), 3); // the hint rows
    filter->setFocus();
    QTest::keyClick(filter, Qt::Key_Return);
    QVERIFY(!dialog->FilterMenu()->isVisible());
    // The text typed before the option was switched on still applies to the submodule search.
    QCOMPARE(Texts(found), QStringList({"valid"}));
}

void TestNetConnectionsDialog::listMadeInSlices()
{
    // A cell of its own with 300 nets, listed a row at a time (slices of 0 ms).
    VivadoStandIn standIn;
    QVERIFY2(standIn.StartWithDesign("design synth_1 top\nrun synth_1\ncell u_many REF_NAME many\n"
                                     "for {set i 0} {$i < 300} {incr i} { net u_many/n$i }\nnet top_net\n"),
             qPrintable(standIn.Error()));
    CfgDB project;
    VivadoIntf link(&project);
    link.SetPingTimings(3600000, 1000);
    QCOMPARE(link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    NetlistExplorer explorer(&link);
    NetConnectionsDialog dialog;
    dialog.SetMode(1);
    dialog.SetVivadoIntf(&link);
    dialog.SetNetlistExplorer(&explorer);
    dialog.SetFillSliceMs(0);
    dialog.show();
    QCOMPARE(dialog.InitDesignHierarchy(), 0);
    auto *hierarchy = W<QTreeWidget>(&dialog, "DesignHierarchy_treeWidget");
    auto *found = W<QTreeWidget>(&dialog, "FoundSignals_treeWidget");
    auto *filter = W<QLineEdit>(&dialog, "filterSignals_lineEdit");
    auto *status = W<QLabel>(&dialog, "status_label");
    QTreeWidgetItem *top = hierarchy->topLevelItem(0);
    QTreeWidgetItem *many = Child(top, "u_many");
    QStringList all;
    for (int i = 0; i < 300; ++i)
        all << QStringLiteral("n%1").arg(i);
    // Both parts are needed: IsSearching is also true while Vivado is being queried, and only the
    // status text tells that rows are being made.
    const auto filling = [&] { return dialog.IsSearching() && status->text() == "Updating list..."; };

    // The GUI takes its events between the rows; the list is complete and in order at the end.
    int ticksWhileFilling = 0;
    QTimer tick;
    // A timer of 0 ms fires whenever the event loop gets a turn, so the count shows how often
    // events ran between the 300 rows.
    connect(&tick, &QTimer::timeout, [&] { ticksWhileFilling += filling(); });
    tick.start(0);
    hierarchy->setCurrentItem(many);
    tick.stop();
    QVERIFY2(ticksWhileFilling > 100, qPrintable(QString::number(ticksWhileFilling)));
    QCOMPARE(Texts(found), all);
    // The row shows the short name and keeps the full path in this role.
    QCOMPARE(found->topLevelItem(7)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("u_many/n7"));

    // Keys typed while a list started by typing is made: the making stops and one search of the
    // latest text follows, never beside the first. Meanwhile the list shown stays whole.
    hierarchy->setCurrentItem(top);
    QCOMPARE(Texts(found), QStringList({"top_net"}));
    // Set while the top is current, so that selecting the cell next gives a short list, easy to
    // tell from the full one.
    filter->setText("n29");
    hierarchy->setCurrentItem(many);
    const QStringList n29{"n29", "n290", "n291", "n292", "n293", "n294", "n295", "n296", "n297", "n298", "n299"};
    QCOMPARE(Texts(found), n29);
    const int searches = dialog.SearchesRun();
    const int superseded = dialog.ListsSuperseded();
    int ticks = 0;
    bool typed = false;
    QStringList shownWhileFilling;
    QTimer typer;
    connect(&typer, &QTimer::timeout, [&] {
        // Waits for the 50th turn during filling, so that the keys arrive with the new list well
        // begun but not complete.
        if (typed || !filling() || ++ticks < 50)
            return;
        // Set before the keys are sent: sending them can run events, and the timer would otherwise
        // enter this branch again.
        typed = true;
        shownWhileFilling = Texts(found);
        QTest::keyClicks(filter, "n1");
    });
    typer.start(0);
    // Clearing asks for all 300 nets and returns only when the search of the latest text is done,
    // so the typer fires within this call.
    filter->clear();
    typer.stop();
    QVERIFY(typed);
    QCOMPARE(shownWhileFilling, n29);
    // One search for the cleared text and one for "n1", although two keys were typed.
    QCOMPARE(dialog.SearchesRun() - searches, 2);
    QCOMPARE(dialog.ListsSuperseded() - superseded, 1);
    QVERIFY(!dialog.IsSearching());
    QCOMPARE(filter->text(), QStringLiteral("n1"));
    QCOMPARE(Texts(found), NetConnectionsDialog::Filter(all, 0, false, "n1"));
    // n1 itself, the ten from n10 to n19 and the hundred from n100 to n199.
    QCOMPARE(Texts(found).size(), 111);

    // The rows made so far are reused: nothing lost when the text is cleared.
    filter->clear();
    QCOMPARE(Texts(found), all);
    W<QPushButton>(&dialog, "AddAll_pushButton")->click();
    QCOMPARE(dialog.DataSignals().size(), 300);
    QCOMPARE(dialog.DataSignals().at(299), QStringLiteral("u_many/n299"));

    // A hierarchy read again lets the rows of its deleted cells go.
    QCOMPARE(dialog.InitDesignHierarchy(), 0);
    QCOMPARE(Texts(found), QStringList({"top_net"}));
    // Looked up again, because reading the hierarchy deleted the old items and the earlier
    // pointers "top" and "many" must no longer be used.
    hierarchy->setCurrentItem(Child(hierarchy->topLevelItem(0), "u_many"));
    QCOMPARE(Texts(found), all);
    link.Disconnect();
}

void TestNetConnectionsDialog::busBitsOfASubmodule()
{
    // Through submodules a bus is named from the cell searched: a bit adds the bus's own path.
    NetConnectionsDialog *dialog = NewDialog(1);
    QVERIFY(dialog);
    auto *hierarchy = W<QTreeWidget>(dialog, "DesignHierarchy_treeWidget");
    auto *found = W<QTreeWidget>(dialog, "FoundSignals_treeWidget");
    // The parent of u_pipe is chosen on purpose, so that the names found carry a path part of
    // their own.
    hierarchy->setCurrentItem(Child(hierarchy->topLevelItem(0), "u_core"));
    for (QAction *a : dialog->FilterMenu()->actions())
        if (a->text() == "Search submodules")
            a->trigger();
    // Switching the option on shows only the hints; this button lists the nets below.
    W<QPushButton>(dialog, "hierarchyFilter_pushButton")->click();
    QTreeWidgetItem *bus = nullptr;
    // Found by name, since its position depends on the other nets below u_core.
    for (int i = 0; i < found->topLevelItemCount(); ++i)
        if (found->topLevelItem(i)->text(0) == "u_pipe/data[7..0]")
            bus = found->topLevelItem(i);
    QVERIFY2(bus, qPrintable(Texts(found).join(' ')));
    found->clearSelection();
    // The bits carry the bus's path as well, and they exist without the bus being expanded.
    Child(bus, "u_pipe/data[3]")->setSelected(true);
    bus->setSelected(true);
    W<QPushButton>(dialog, "AddSelection_pushButton")->click();
    // The cell searched, u_core, is put in front of the name once. Building the bit from the bus's
    // path and its own would repeat "u_pipe/".
    QCOMPARE(dialog->DataSignals(), QStringList({"u_core/u_pipe/data[3]", "u_core/u_pipe/data[7..0]"}));
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestNetConnectionsDialog)
#include "tst_NetConnectionsDialog.moc"
