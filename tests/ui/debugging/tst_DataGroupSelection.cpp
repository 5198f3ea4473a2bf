// The data-group selector of a capture-unit tab: items kept in step with the unit's groups by
// number, the recorded group selected without a change signal, "Edit Probes" for the RTL flow and
// the remapping dialog it opens, and the script's remapping operations, which the tab's viewer
// answers by deleting the group's wave files before anything is applied.

#include "ui/debugging/groups/DataGroupSelectionWidget.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/WaveViewerWidget.h"

#include "DebuggingTestProject.h"
#include "support/BoxRecorder.h"
#include "support/CounterSdf.h"
#include "support/ModalDialogs.h"
#include "support/Waits.h"
#include "ui/coreinsertion/remap/DataProbesRemapping.h"
#include "ui/coreinsertion/remap/RemapCaptureUnit.h"
#include "ui/coreinsertion/remap/RemapTabWidget.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/shell/window/Tolvex.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(qint32 *)

namespace {

QStringList Items(const DataGroupSelectionWidget &selector)
{
    auto *combo = selector.findChild<QComboBox *>(QStringLiteral("dataGroup_comboBox"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

int Current(const DataGroupSelectionWidget &selector)
{
    return selector.findChild<QComboBox *>(QStringLiteral("dataGroup_comboBox"))->currentIndex();
}

QStringList ProbeNames(const CfgDBDataGroup *group)
{
    QStringList names;
    for (const CfgDBCaptureUnitSignal *signal : group->Signals())
        names << signal->ProbeName();
    return names;
}

// A unit whose group 0 holds the single bits p0..p3 and whose tab's viewer shows the group's
// database (its wave configuration beside it).
struct RemapTab
{
    RemapTab() : project({1}, 0)
    {
        for (int bit = 0; bit < 4; ++bit)
            project.AddProbe(project.Unit(0), 1);
        project.db.SetFlow(1);
        sdf = folder.filePath(QStringLiteral("CU1.0.sdf"));
        cfg = SdfIntf::MakeCfgFileName(sdf);
    }

    // Opens the database, with a wave configuration beside it, in the tab's viewer; false when it
    // did not open.
    bool Open()
    {
        if (!CounterSdf::Write(sdf, 64))
            return false;
        QFile config(cfg);
        if (!QFileInfo(cfg).isDir() && !config.open(QIODevice::WriteOnly))
            return false;
        config.close();
        project.WaveViewer(0)->SetSdfFile(sdf);
        tab.SetConfiguration(&project.db, 0, DebuggingTestProject::Share(1));
        tab.Refresh();
        return QTest::qWaitFor([this] { return !tab.WaveViewer()->Viewer()->FileName().isEmpty(); }, Waits::ReplyMs);
    }

    DataGroupSelectionWidget *Selector() { return tab.findChild<DataGroupSelectionWidget *>(); }
    QStringList Probes() { return ProbeNames(project.Unit(0)->DataGroup(0)); }

    BoxRecorder boxes;
    QTemporaryDir folder;
    DebuggingTestProject project;
    DesignDebuggingSingleCaptureUnit tab;
    QString sdf;
    QString cfg;
};

} // namespace

class DataGroupSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<qint32 *>(); }
    void ItemsFollowTheGroupsByNumber();
    void EditProbesOnlyForTheRtlFlow();
    void SelectByName();
    void EditProbesOpensOnTheShownGroup();
    void ChoosingAGroupSwitchesTheTab();
    void ScriptRenameDeletesTheFilesThenApplies();
    void UndeletableFilesApplyNothing();
    void FailedOperationsAskNoDeletion();
};

void DataGroupSelectionTest::ItemsFollowTheGroupsByNumber()
{
    DebuggingTestProject p({1});
    CfgDBCaptureUnit *unit = p.Unit(0);
    unit->DataGroup(0)->SetNumber(1);
    unit->DataGroup(0)->SetName(QStringLiteral("Ingress"));
    unit->AddDataGroup();
    unit->DataGroup(1)->SetNumber(2);
    p.Sync();
    p.Entry(0)->SetDataGroup(1);

    DataGroupSelectionWidget selector;
    QSignalSpy changes(&selector, &DataGroupSelectionWidget::DataGroupChanged);
    selector.Refresh(); // unbound: nothing
    QVERIFY(Items(selector).isEmpty());
    selector.SetConfiguration(&p.db, 0);
    QVERIFY(Items(selector).isEmpty());
    selector.Refresh();
    QCOMPARE(Items(selector), (QStringList{"Ingress", "Data Group 2"}));
    QCOMPARE(Current(selector), 1);

    // Group 1 goes: its item only; the one left keeps number 2 and is selected as recorded.
    unit->RemoveDataGroup(unit->DataGroup(0));
    p.Entry(0)->SetDataGroup(0);
    selector.Refresh();
    QCOMPARE(Items(selector), QStringList{"Data Group 2"});
    QCOMPARE(selector.ShownNumbers(), QList<int>{2});
    QCOMPARE(Current(selector), 0);

    // Groups added behind it get items behind it; a renamed group's item follows its name, and
    // the selection stays where the record says.
    unit->AddDataGroup();
    unit->DataGroup(1)->SetNumber(3);
    unit->AddDataGroup();
    unit->DataGroup(2)->SetNumber(7);
    unit->DataGroup(2)->SetName(QStringLiteral("Debug"));
    unit->DataGroup(0)->SetName(QStringLiteral("Egress"));
    p.Sync();
    p.Entry(0)->SetDataGroup(2);
    selector.Refresh();
    QCOMPARE(selector.ShownNumbers(), (QList<int>{2, 3, 7}));
    QCOMPARE(Items(selector), (QStringList{"Egress", "Data Group 3", "Debug"}));
    QCOMPARE(Current(selector), 2);
    QCOMPARE(changes.count(), 0);
}

void DataGroupSelectionTest::EditProbesOnlyForTheRtlFlow()
{
    DebuggingTestProject p({1});
    DataGroupSelectionWidget selector;
    auto *button = selector.findChild<QPushButton *>(QStringLiteral("editProbes_pushButton"));
    QCOMPARE(button->text(), QStringLiteral("Edit Probes"));
    selector.SetConfiguration(&p.db, 0);
    p.db.SetFlow(0);
    selector.Refresh();
    QVERIFY(button->isHidden());
    p.db.SetFlow(1);
    selector.Refresh();
    QVERIFY(!button->isHidden());

    selector.resize(320, selector.sizeHint().height());
    selector.show();
    (void)QTest::qWaitForWindowExposed(&selector);
    const QString dir = qEnvironmentVariable("VEL_GRAB_DIR", QDir::tempPath());
    selector.grab().save(dir + QStringLiteral("/data-group-selection.png"));
    // The multiplexer picture is there, and the combo box stands as high as the button.
    auto *combo = selector.findChild<QComboBox *>(QStringLiteral("dataGroup_comboBox"));
    QCOMPARE(combo->height(), button->height());
}

void DataGroupSelectionTest::SelectByName()
{
    DebuggingTestProject p({1});
    p.Unit(0)->AddDataGroup();
    p.Unit(0)->DataGroup(1)->SetName(QStringLiteral("slow"));
    p.Sync();
    DataGroupSelectionWidget selector;
    selector.SetConfiguration(&p.db, 0);
    selector.Refresh();
    QSignalSpy changes(&selector, &DataGroupSelectionWidget::DataGroupChanged);
    const QString first = Items(selector).at(0);

    QCOMPARE(selector.SelectDataGroup(first), 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(selector.SelectDataGroup(QStringLiteral("Slow")), -1);
    QCOMPARE(selector.SelectDataGroup(QStringLiteral("slow ")), -1);
    QCOMPARE(Current(selector), 0);
    QCOMPARE(selector.SelectDataGroup(QStringLiteral("slow")), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), 1);
    QCOMPARE(selector.DataGroupName(), QStringLiteral("slow"));
}

void DataGroupSelectionTest::EditProbesOpensOnTheShownGroup()
{
    DebuggingTestProject p({1, 2});
    p.Unit(1)->AddDataGroup();
    p.AddProbe(p.Unit(1), 1, 1);
    p.Sync();
    p.Entry(1)->SetDataGroup(1);
    p.db.SetFlow(1);
    DataGroupSelectionWidget selector;
    selector.SetConfiguration(&p.db, 1);
    selector.Refresh();
    QSignalSpy deletions(&selector, qOverload<int, int, qint32 *>(&DataGroupSelectionWidget::DeleteWaveFilesReq));
    QSignalSpy backups(&selector, &DataGroupSelectionWidget::BackupWavesFiles);

    int unitTab = -1;
    int group = -1;
    ModalDialogs::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<DataProbesRemapping *>(modal);
        QVERIFY(dialog);
        unitTab = dialog->Tabs()->currentIndex();
        group = dialog->Tabs()->Pages().at(1)->CurrentDataGroup();
        // The dialog's requests leave through the selector while it runs.
        qint32 result = 0;
        emit dialog->DeleteWaveFilesReq(1, 0, &result);
        emit dialog->BackupWavesFiles(QStringLiteral("/backup"), &result);
        dialog->reject();
    });
    selector.findChild<QPushButton *>(QStringLiteral("editProbes_pushButton"))->click();
    QCOMPARE(unitTab, 1);
    QCOMPARE(group, 1);
    QCOMPARE(deletions.count(), 1);
    QCOMPARE(backups.count(), 1);
    QCOMPARE(backups.at(0).at(0).toString(), QStringLiteral("/backup"));
}

void DataGroupSelectionTest::ChoosingAGroupSwitchesTheTab()
{
    RemapTab t;
    t.project.Unit(0)->AddDataGroup();
    t.project.Sync();
    const QString second = t.folder.filePath(QStringLiteral("CU1.1.sdf"));
    QVERIFY(CounterSdf::Write(second, 32));
    t.project.WaveViewer(0, 1)->SetSdfFile(second);
    QVERIFY(t.Open());
    QCOMPARE(Items(*t.Selector()).size(), 2);

    QCOMPARE(t.Selector()->SelectDataGroup(Items(*t.Selector()).at(1)), 0);
    QCOMPARE(t.project.Entry(0)->DataGroup(), 1);
    // The viewer names its wave configuration, which lies beside the database.
    QTRY_COMPARE_WITH_TIMEOUT(t.tab.WaveViewer()->Viewer()->FileName(), SdfIntf::MakeCfgFileName(second), Waits::ReplyMs);
    // A refresh of the tab keeps the choice.
    t.tab.Refresh();
    QCOMPARE(Current(*t.Selector()), 1);
}

void DataGroupSelectionTest::ScriptRenameDeletesTheFilesThenApplies()
{
    RemapTab t;
    QVERIFY(t.Open());
    QVERIFY(QFile::exists(t.sdf));
    QVERIFY(QFile::exists(t.cfg));
    // When the viewer has answered, its files are gone and nothing is applied yet.
    QStringList seen;
    connect(t.Selector(), qOverload<qint32 *>(&DataGroupSelectionWidget::DeleteWaveFilesReq), this, [&](qint32 *r) {
        seen << QStringLiteral("result %1, sdf %2, cfg %3, probe %4")
                    .arg(*r)
                    .arg(QFile::exists(t.sdf))
                    .arg(QFile::exists(t.cfg))
                    .arg(t.Probes().at(2));
    });
    QString name = QStringLiteral("ready");
    QCOMPARE(t.Selector()->Rename(2, name), 0);
    QCOMPARE(seen, QStringList{"result 0, sdf 0, cfg 0, probe p2"});
    QCOMPARE(t.Probes(), (QStringList{"p0", "p1", "ready", "p3"}));
    QVERIFY(t.tab.WaveViewer()->Viewer()->FileName().isEmpty());

    // A bus over the next two bits, named after its first bit.
    QVERIFY(t.Open());
    QString bus;
    QCOMPARE(t.Selector()->MakeBus(0, 2, QString(), bus), 0);
    QCOMPARE(bus, QStringLiteral("p0[1..0]"));
    QCOMPARE(t.Probes(), (QStringList{"p0[1..0]", "ready", "p3"}));
    QVERIFY(!QFile::exists(t.sdf));
}

void DataGroupSelectionTest::UndeletableFilesApplyNothing()
{
    // The wave configuration's place is taken by a folder, which no one (root included) removes
    // as a file: the viewer reports the deletion failed.
    RemapTab t;
    QVERIFY(QDir().mkpath(t.cfg));
    QVERIFY(t.Open());
    const QStringList before = t.Probes();
    QString name = QStringLiteral("ready");
    QCOMPARE(quint32(t.Selector()->Rename(2, name)), 0x80010706u);
    QCOMPARE(t.Probes(), before);
    // The viewer has closed the database: a second try must still find the files in the way.
    QCOMPARE(quint32(t.Selector()->Rename(2, name)), 0x80010706u);
    QCOMPARE(t.Probes(), before);
    QVERIFY(t.Open());
    QString bus;
    QCOMPARE(quint32(t.Selector()->MakeBus(0, 2, QStringLiteral("pair"), bus)), 0x80010706u);
    QCOMPARE(t.Probes(), before);
}

void DataGroupSelectionTest::FailedOperationsAskNoDeletion()
{
    RemapTab t;
    QVERIFY(t.Open());
    QSignalSpy deletions(t.Selector(), qOverload<qint32 *>(&DataGroupSelectionWidget::DeleteWaveFilesReq));
    const QStringList before = t.Probes();
    QString out;
    // The dialog's own status comes back unchanged.
    QCOMPARE(quint32(t.Selector()->MakeBus(2, 9, QStringLiteral("x"), out)), 0x80010704u); // past the last bit
    QCOMPARE(quint32(t.Selector()->SplitBus(1, out)), 0x80010705u);                         // not a bus
    QCOMPARE(deletions.count(), 0);
    QCOMPARE(t.Probes(), before);
    QVERIFY(QFile::exists(t.sdf));

    // An unbound selector has no capture unit to work on.
    DataGroupSelectionWidget unbound;
    QCOMPARE(quint32(unbound.Restore(0, out)), 0x80010701u);
}

QTEST_MAIN(DataGroupSelectionTest)
#include "tst_DataGroupSelection.moc"
