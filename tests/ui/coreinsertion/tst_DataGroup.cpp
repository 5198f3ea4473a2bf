// The data-group editor and its signal list: the probes a group gets from a list of names, the
// Data and Trigger boxes and menu, deletion, and the unit's stored probe counts after each edit.

#include "CapturePage.h"
#include "foundation/app/ProductInfo.h"
#include "project/CfgDBProbesDictionary.h"
#include "ui/coreinsertion/capture/DataGroupSignalList.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

using CapturePage::Fixture;
using CapturePage::SignalNames;
using CapturePage::TriggerFlags;

namespace {

// Opens the page with the first data group already current in the tree, so the editor is bound to
// that group before a test makes its first call. A test edits through the editor or the list, then
// reads the result from the group and the unit, which checks that the stored model changed and not
// just the widgets. The accessors look their object up on each call, so they follow the page as it
// switches groups.
struct GroupPage : Fixture
{
    GroupPage() : Fixture(0)
    {
        Tree()->setCurrentItem(Tree()->topLevelItem(0)->child(0));
    }
    DataGroup *Editor() { return page.DataGroupPage(); }
    DataGroupSignalList *List() { return Editor()->SignalList(); }
    CfgDBDataGroup *Group() { return Unit(0)->DataGroup(0); }
    // Matches on the name in column 0 and leaves exactly the matching rows selected. A name with
    // no row is skipped silently, so a misspelt one shows up only as a smaller selection.
    void Select(const QStringList &names)
    {
        List()->clearSelection();
        for (int row = 0; row < List()->topLevelItemCount(); ++row)
            if (names.contains(List()->topLevelItem(row)->text(0)))
                List()->topLevelItem(row)->setSelected(true);
    }
};

} // namespace

// Each slot builds its own fixture, so no group, dictionary or selection carries over from one
// test to the next.
class TestDataGroup : public QObject
{
    Q_OBJECT

private slots:
    void setProbes();
    void repickedBusKeepsItsNewWidth();
    void dataBoxCannotBeCleared();
    void triggerBoxCountsDataOnlyBits();
    void menuAndAccessorKeepUnitCountsCurrent();
    void deleteKeepsTheDictionary();
    void rtlFlowText();
};

void TestDataGroup::setProbes()
{
    GroupPage f;
    QCOMPARE(f.page.CurrentPage(), 1);
    QSignalSpy updated(f.Editor(), &DataGroup::CfgUpdated);
    f.Editor()->SetProbes({"top/a", "d[7..0]", "d[3]"});
    QCOMPARE(SignalNames(f.Group()), QStringList({"top/a", "d[7..0]", "d[3]"}));
    QCOMPARE(f.Group()->Signal(1)->ProbeWidth(), 8);
    QCOMPARE(f.Group()->Signal(2)->ProbeWidth(), 1);
    QCOMPARE(f.List()->Names(), QStringList({"top/a", "d[7..0]", "d[3]"}));
    // 1 + 8 + 1 bits: d[3] counts again although d[7..0] already covers it.
    QCOMPARE(f.Unit(0)->NrOfDataProbes(), 10);
    // One notification for the whole list, not one for each name.
    QCOMPARE(updated.count(), 1);
    // Names already there keep their flags; new ones start with both on.
    f.Group()->Signal(0)->SetTrigger(false);
    f.Editor()->SetProbes({"top/a", "x"});
    QCOMPARE(SignalNames(f.Group()), QStringList({"top/a", "x"}));
    // One character per signal in group order, with "-" where the trigger is off: top/a kept its
    // cleared flag and x came in with it on.
    QCOMPARE(TriggerFlags(f.Group()), QStringLiteral("-T"));
    QCOMPARE(f.Unit(0)->NrOfDataProbes(), 2);
    QCOMPARE(f.Unit(0)->NrOfDataOnlyProbes(), 1);
    // The script accessors.
    QCOMPARE(f.Editor()->AddProbe("x"), 0);
    // Adding a name the group already has reports 0, like a successful add, but makes no second
    // signal.
    QCOMPARE(f.Group()->NrOfSignals(), 2);
    QCOMPARE(f.Editor()->RemoveProbe("nope"), -1);
    QCOMPARE(f.Editor()->RemoveProbe("x"), 0);
    QCOMPARE(f.Editor()->SelectProbe("nope"), -1);
    QCOMPARE(f.Editor()->SelectProbe("top/a"), 0);
    QString selected;
    f.Editor()->SelectedProbeName(selected);
    QCOMPARE(selected, QStringLiteral("top/a"));
}

void TestDataGroup::repickedBusKeepsItsNewWidth()
{
    // d[7..0] picked, removed, then picked again as d[3..0]: 4 bits, also after a save and reload.
    // A dictionary probe of the same name but another width (from an older pick) is not the one
    // the signal takes: its width and id would come back with the next reload.
    GroupPage f;
    // Stored before the pick, so a lookup by name alone would find this 8-bit q with id 50 instead
    // of making a 1-bit one.
    f.project.ProbesDictionary()->StoreProbe(CfgDBProbe("q", 50, 8));
    f.Editor()->SetProbes({"q", "d[7..0]"});
    QCOMPARE(f.Group()->Signal(0)->ProbeWidth(), 1);
    QVERIFY(f.Group()->Signal(0)->ProbeId() != 50);
    QCOMPARE(f.project.ProbesDictionary()->ProbeIfStored(f.Group()->Signal(0)->ProbeId())->Width(), 1);
    // Takes the 8-bit bus out of the group first, so the next call has to create its signal anew.
    f.Editor()->SetProbes({"q"});
    f.Editor()->SetProbes({"q", "d[3..0]"});
    QCOMPARE(f.Group()->Signal(1)->ProbeWidth(), 4);
    const CfgDBProbe *probe = f.project.ProbesDictionary()->FindProbe("d[3..0]", 4);
    QVERIFY(probe);
    QCOMPARE(f.Group()->Signal(1)->ProbeId(), probe->Id());
    // q has 1 bit and d[3..0] has 4; a leftover old width would give 9.
    QCOMPARE(f.Unit(0)->NrOfDataProbes(), 5);

    QTemporaryDir folder;
    const QString file = folder.path() + "/p.vpj";
    f.project.SetVendorName(QString::fromLatin1(ProductInfo::VendorEdition));
    QCOMPARE(f.project.WriteProjectFile(file), 0u);
    // A second database, so the widths below come from the file and not from objects still in
    // memory.
    CfgDB back;
    QCOMPARE(back.ReadProjectFile(file, true), 0u);
    const CfgDBDataGroup *group = back.CoreInsertion()->CaptureUnits()->CaptureUnit(0)->DataGroup(0);
    QCOMPARE(SignalNames(group), QStringList({"q", "d[3..0]"}));
    QCOMPARE(group->Signal(0)->ProbeWidth(), 1);
    QCOMPARE(group->Signal(1)->ProbeWidth(), 4);
}

void TestDataGroup::dataBoxCannotBeCleared()
{
    GroupPage f;
    f.Editor()->SetProbes({"a", "b"});
    QSignalSpy log(f.Editor(), &DataGroup::Log);
    QVERIFY(f.List()->IsChecked(0, 1));
    f.List()->ClickBox(0, 1);
    f.List()->ClickBox(0, 1);
    QVERIFY(f.List()->IsChecked(0, 1));
    QVERIFY(f.Group()->Signal(0)->Data());
    // Two entries show that the box was restored after the first click. Had it stayed off, the
    // second click would have switched it on with nothing to refuse, and the box would still end
    // up checked.
    QCOMPARE(log.count(), 2);
    QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("Can't disable 'Data' field of a signal."));
    QCOMPARE(log.at(0).at(1).toUInt(), 0u);
    QCOMPARE(log.at(0).at(2).toBool(), false);
}

void TestDataGroup::triggerBoxCountsDataOnlyBits()
{
    GroupPage f;
    f.Editor()->SetProbes({"a[7..0]", "b"});
    f.Group()->Signal(0)->SetTrigger(false);
    // The flag above was changed directly in the group, so the editor is loaded again to bring the
    // list's boxes in line before the clicks.
    f.Editor()->SetConfiguration(f.project.ProbesDictionary(), f.Unit(0), f.Group(), 0);
    QSignalSpy counts(f.List(), &DataGroupSignalList::UpdateNrOfDataOnlyProbes);
    f.List()->ClickBox(1, 2);
    // The signal carries a total in bits, not a number of signals: 8 for a[7..0] plus 1 for b. The
    // second click takes b out again and leaves 8.
    QCOMPARE(counts.last().at(0).toInt(), 9);
    QCOMPARE(f.Unit(0)->NrOfDataOnlyProbes(), 9);
    f.List()->ClickBox(1, 2);
    QCOMPARE(counts.last().at(0).toInt(), 8);
    QVERIFY(f.Group()->Signal(1)->Trigger());
}

void TestDataGroup::menuAndAccessorKeepUnitCountsCurrent()
{
    GroupPage f;
    f.Editor()->SetProbes({"a[7..0]", "b", "c"});
    QCOMPARE(f.Unit(0)->NrOfDataOnlyProbes(), 0);
    f.Select({"a[7..0]", "c"});
    QSignalSpy counts(f.List(), &DataGroupSignalList::UpdateNrOfDataOnlyProbes);
    // The menu's "Data": data-only, boxes follow, and the unit's counts are current again.
    QAction *data = f.List()->ContextMenu()->actions().at(0);
    // Actions are fetched by position, so the text check catches a reordered menu before the wrong
    // entry is triggered.
    QCOMPARE(data->text(), QStringLiteral("Data"));
    data->trigger();
    QCOMPARE(TriggerFlags(f.Group()), QStringLiteral("-T-"));
    QVERIFY(!f.List()->IsChecked(0, 2));
    // Unlike a click on a box, the menu does not emit this signal, so the unit's counts have to be
    // current without it.
    QCOMPARE(counts.count(), 0);
    QCOMPARE(f.Unit(0)->NrOfDataProbes(), 10);
    QCOMPARE(f.Unit(0)->NrOfDataOnlyProbes(), 9);
    // "Data && Trigger", and the trigger accessor on the first selected only reports.
    f.List()->ContextMenu()->actions().at(1)->trigger();
    QCOMPARE(TriggerFlags(f.Group()), QStringLiteral("TTT"));
    QCOMPARE(f.Unit(0)->NrOfDataOnlyProbes(), 0);
    f.Select({"b"});
    QCOMPARE(f.Editor()->SetSelectedProbeTrigger(false), 0);
    // Starts as the opposite of the expected answer, so an accessor that never writes its argument
    // fails the check.
    bool trigger = true;
    f.Editor()->IsSelectedProbeTrigger(trigger);
    QVERIFY(!trigger);
    QCOMPARE(f.Unit(0)->NrOfDataOnlyProbes(), 1);
}

void TestDataGroup::deleteKeepsTheDictionary()
{
    GroupPage f;
    f.Tree()->AddDataGroup("wide");
    CfgDBDataGroup *wide = f.Unit(0)->DataGroup(1);
    f.Editor()->SetProbes({"w[15..0]"});
    QCOMPARE(f.Unit(0)->NrOfDataProbes(), 16);
    // One editor serves both groups, so the tree has to move before SetProbes, or the names could
    // go to the other group.
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0)->child(0));
    f.Editor()->SetProbes({"a", "b[3..0]"});
    QCOMPARE(f.Editor()->Group(), f.Unit(0)->DataGroup(0));
    f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0)->child(1));
    QCOMPARE(f.Editor()->Group(), wide);
    f.Select({"w[15..0]"});
    // Emitted by hand in place of the user's delete command. The results are read on the next
    // lines, so the handler has to run within the emit.
    emit f.List()->DeleteSignals();
    QCOMPARE(wide->NrOfSignals(), 0);
    QCOMPARE(f.List()->topLevelItemCount(), 0);
    QVERIFY(f.project.ProbesDictionary()->FindProbe("w[15..0]", 16));
    // With wide empty, what counts is a and b[3..0] in the first group, 1 + 4 bits.
    QCOMPARE(f.Unit(0)->NrOfDataProbes(), 5);
}

void TestDataGroup::rtlFlowText()
{
    Fixture f(1);
    f.Unit(0)->AddDataGroup();
    f.page.CaptureUnitPage()->AddProbe(f.Unit(0)->DataGroup(0), "x[7..0]", 8);
    f.page.CaptureUnitPage()->AddProbe(f.Unit(0)->DataGroup(1), "y[11..0]", 12);
    f.page.DataGroupPage()->SetConfiguration(f.project.ProbesDictionary(), f.Unit(0), f.Unit(0)->DataGroup(0), 1);
    auto *label = f.Find<QLabel>(f.page.DataGroupPage(), "ManualFlow_label");
    // The editor shows the 8-bit group, yet the text gives 12, the width of the wider group, and
    // not the sum of 20.
    QVERIFY(label->text().endsWith("Number of nodes currently defined for this capture unit: 12.\n"));
    // The page is never shown here, so isVisible() would be false for any button; isVisibleTo()
    // tells whether this one is hidden within the page.
    QVERIFY(!f.Find<QPushButton>(f.page.DataGroupPage(), "EditProbes_pushButton")->isVisibleTo(&f.page));
}

// Widgets need the QApplication that this macro creates.
QTEST_MAIN(TestDataGroup)
#include "tst_DataGroup.moc"
