// The script context data_group of a capture-unit tab: the group's name and choice, and the probe
// edits below edit_probes, checked for their parameters first and then run through the probe
// remapping dialog's own operations, whose statuses become the messages; a failed edit leaves the
// group's probes as they were.

#include "ui/debugging/groups/DataGroupSelectionWidget.h"
#include "ui/debugging/groups/chDdDataGroupSelection.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "ui/debugging/page/chDesignDebugging.h"

#include "DebuggingTestProject.h"
#include "ScriptRun.h"
#include "support/BoxRecorder.h"
#include "viewer/config/SdfIntf.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Script commands enter as text at the page's root handler under these dotted paths, and the tests
// then compare the answer's code and wording with the probe names stored in the project. A handler
// taken from the selector widget itself starts at data_group, so noUnitOrNoGroup spells out the
// shorter path.
const QString Dg = QStringLiteral("design_debugging.capture_unit.data_group.");
const QString Edit = Dg + QStringLiteral("edit_probes.");

// An RTL-flow unit whose group 0 holds the twelve single bits p0..p11.
struct Group
{
    // The page keeps a pointer to project.db, so project is declared before page and outlives it
    // on destruction.
    Group() : project({1}, 0)
    {
        SetOpenProject(QStringLiteral("demo"));
        for (int bit = 0; bit < 12; ++bit)
            project.AddProbe(project.Unit(0), 1);
        project.db.SetFlow(1);
        project.Sync();
        page.SetConfiguration(&project.db);
        // Binding alone leaves the group selector empty; its items and the shown group come with
        // the refresh. Without it the edits would answer that no valid data group is selected.
        page.Refresh();
    }
    ScriptCmdHandler *Root() { return page.ScriptHandler(); }
    // Reads group 0 from the project rather than from any widget, so it shows what was really
    // applied. There is one entry per signal: a bus counts once, however many bits it has.
    QStringList Probes()
    {
        QStringList names;
        for (const CfgDBCaptureUnitSignal *signal : project.Unit(0)->DataGroup(0)->Signals())
            names << signal->ProbeName();
        return names;
    }

    BoxRecorder boxes;
    DebuggingTestProject project;
    DesignDebugging page;
};

} // namespace

// Each test builds its own project, so no edit carries over from one test or data row to the next.
class DataGroupScriptTest : public QObject
{
    Q_OBJECT

private slots:
    void nameAndSelection();
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row added there.
    void parametersAreCheckedFirst_data();
    void parametersAreCheckedFirst();
    void editsAndTheirStatuses();
    void filesInTheWayApplyNothing();
    void aNameIsOneWord_data();
    void aNameIsOneWord();
    void noUnitOrNoGroup();
};

void DataGroupScriptTest::nameAndSelection()
{
    Group g;
    g.project.Unit(0)->AddDataGroup();
    g.project.Unit(0)->DataGroup(1)->SetName(QStringLiteral("slow path"));
    // The group was added after the fixture's first refresh, so the project is synchronised and
    // the page refreshed again before the selector can offer it.
    g.project.Sync();
    g.page.Refresh();
    // The default name is not pinned, only that there is one; it is kept to select the group again
    // at the end.
    const QString first = Get(g.Root(), Dg + "name").Text();
    QVERIFY(!first.isEmpty());

    // The whole argument text is taken as the name, so a blank in it needs no quoting here.
    QCOMPARE(Exec(g.Root(), Dg + "select", QStringLiteral("slow path")).Text(),
             QStringLiteral("Selected data group slow path."));
    QCOMPARE(Get(g.Root(), Dg + "name").Text(), QStringLiteral("slow path"));
    QCOMPARE(g.project.Entry(0)->DataGroup(), 1);

    // Names match by exact case. A miss must leave both the shown group and its name as they were.
    const ScriptAnswer a = Exec(g.Root(), Dg + "select", QStringLiteral("Slow path"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("Failed to select data group Slow path."));
    QCOMPARE(Get(g.Root(), Dg + "name").Text(), QStringLiteral("slow path"));
    QCOMPARE(Exec(g.Root(), Dg + "select", first).code, 0);
    QCOMPARE(g.project.Entry(0)->DataGroup(), 0);
}

// The number of words is checked before their values, so a wrong count gives the usage message
// alone. The expected texts are compared literally, wording included.
void DataGroupScriptTest::parametersAreCheckedFirst_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");
    const QString makeBus =
        QStringLiteral("The make_bus command requires exactly three integer parameters : offset, width and name");
    const QString splitBus = QStringLiteral("The split_bus command requires exactly one integer parameter : offset");
    const QString rename = QStringLiteral("The rename command requires exactly two parameters : offset and name");
    const QString restore = QStringLiteral("The restore command requires exactly one integer parameter : offset");
    const QString offset = QStringLiteral("The offset parameters is not a valid positive integer value.");
    const QString width = QStringLiteral("The width parameters is not a valid positive integer value.");
    QTest::newRow("make_bus two") << "make_bus" << "4 8" << makeBus;
    QTest::newRow("make_bus four") << "make_bus" << "4 8 addr x" << makeBus;
    QTest::newRow("make_bus none") << "make_bus" << "" << makeBus;
    // Bad values are gathered rather than stopping at the first: offset's message comes before
    // width's, joined by a newline.
    QTest::newRow("make_bus both bad") << "make_bus" << "x y n" << offset + "\n" + width;
    QTest::newRow("make_bus negative offset") << "make_bus" << "-1 8 n" << offset;
    // Zero is refused as a width only; as an offset it names the first bit, and other tests here
    // use it.
    QTest::newRow("make_bus zero width") << "make_bus" << "4 0 n" << width;
    // Numbers are read as plain decimal, so a hexadecimal prefix makes the value invalid.
    QTest::newRow("make_bus hex offset") << "make_bus" << "0x4 8 n" << offset;
    QTest::newRow("split_bus none") << "split_bus" << "" << splitBus;
    QTest::newRow("split_bus two") << "split_bus" << "1 2" << splitBus;
    QTest::newRow("split_bus word") << "split_bus" << "one" << offset;
    // The argument string is split at blanks, so "new name" counts as two words and the total is
    // three. A name with blanks has to arrive as a single word, as in aNameIsOneWord.
    QTest::newRow("rename three") << "rename" << "3 new name" << rename;
    QTest::newRow("rename one") << "rename" << "3" << rename;
    QTest::newRow("rename bad offset") << "rename" << "-3 ready" << offset;
    QTest::newRow("restore none") << "restore" << "" << restore;
    QTest::newRow("restore two") << "restore" << "1 2" << restore;
    QTest::newRow("restore word") << "restore" << "a" << offset;
}

void DataGroupScriptTest::parametersAreCheckedFirst()
{
    QFETCH(QString, command);
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    Group g;
    const QStringList before = g.Probes();
    const ScriptAnswer a = Exec(g.Root(), Edit + command, arguments);
    QVERIFY(a.handled);
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, message);
    QCOMPARE(g.Probes(), before);
}

void DataGroupScriptTest::editsAndTheirStatuses()
{
    Group g;
    // The values as a script's words give them (the blanks between words are Tcl's).
    ScriptAnswer a = RunScript(g.Root(), QStringLiteral("execute"), Edit + "make_bus", QStringList{"4", "8", "addr"});
    QCOMPARE(a.code, 0);
    // Offsets 4 to 11 merge into one entry: 12 - 8 + 1 = 5, with p0..p3 ahead of the bus at index
    // 4.
    QCOMPARE(g.Probes().size(), 5);
    const QString bus = g.Probes().at(4);
    // Only the start of the bus name is fixed here; the answer must quote the name as it is
    // stored.
    QVERIFY2(bus.startsWith(QLatin1String("addr")), qPrintable(bus));
    QCOMPARE(a.result, QStringLiteral("Created bus %1 at offset 4 from 8 probes.").arg(bus));

    struct Case
    {
        const char *command;
        const char *arguments;
        QString message;
    };
    const QString busName = bus;
    // Offsets count bits, not list entries, so 11 is still the last valid one although five
    // entries remain. With the bus on bits 4 to 11, "2 4" covers 2 to 5 and runs into it, "10 2"
    // lies wholly inside it, and 12 is past the end.
    const QList<Case> refused = {
        {"make_bus", "2 4 y", QStringLiteral("One or more selected probes are already part of a bus.")},
        {"make_bus", "10 2 z", QStringLiteral("One or more selected probes are already part of a bus.")},
        {"make_bus", "12 1 z", QStringLiteral("One or more selected probes are not valid.")},
        {"split_bus", "1", QStringLiteral("The selected probe p1 is not a bus.")},
        {"split_bus", "12", QStringLiteral("The selected probe is not valid.")},
        {"rename", "12 far", QStringLiteral("The selected probe is not valid.")},
        {"restore", "99", QStringLiteral("The selected probe is not valid.")},
    };
    // Taken with the bus in place, since the refused edits run one after another on the same group
    // and each must leave this layout for the next.
    const QStringList layout = g.Probes();
    for (const Case &c : refused) {
        a = Exec(g.Root(), Edit + QLatin1String(c.command), QLatin1String(c.arguments));
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, c.message);
        QCOMPARE(g.Probes(), layout);
    }

    QCOMPARE(Exec(g.Root(), Edit + "rename", QStringLiteral("3 ready")).Text(), QStringLiteral("Renamed offset 3 to ready."));
    // Offset 3 lies before the bus, where bit offset and list index still agree.
    QCOMPARE(g.Probes().at(3), QStringLiteral("ready"));
    // The default name is the one the remapping gives a probe bit.
    a = Exec(g.Root(), Edit + "restore", QStringLiteral("3"));
    QCOMPARE(a.code, 0);
    QVERIFY(g.Probes().at(3) != QStringLiteral("ready"));
    QCOMPARE(a.result, QStringLiteral("Restored offset 3 to %1.").arg(g.Probes().at(3)));

    // Any bit of the bus names it.
    QCOMPARE(Exec(g.Root(), Edit + "split_bus", QStringLiteral("6")).Text(),
             QStringLiteral("Split bus %1 at offset 6.").arg(busName));
    // The bus is gone and all twelve bits are single again, so index and offset agree throughout.
    QCOMPARE(g.Probes().size(), 12);
    // Split bits keep the bus name with their place in it rather than going back to their p names:
    // offset 6 in a bus starting at 4 is bit 6 - 4 = 2.
    QCOMPARE(g.Probes().at(6), QStringLiteral("addr[2]"));
}

void DataGroupScriptTest::aNameIsOneWord_data()
{
    // The command's words; the answer; the name the edited probe has after it (empty: refused,
    // the group as it was).
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("name");
    // Blanks, a letter outside ASCII and a trailing digit must all come through the script and
    // back unchanged.
    const QString spaced = QStringLiteral("my b\u00fcs 2");
    QTest::newRow("a bus named with blanks") << "make_bus" << QStringList{"4", "8", spaced}
                                             << "Created bus " + spaced + " at offset 4 from 8 probes." << spaced;
    QTest::newRow("a probe renamed with blanks") << "rename" << QStringList{"3", spaced}
                                                 << "Renamed offset 3 to " + spaced + "." << spaced;
    // An empty word still counts as a word, so the count check passes with three and the name's
    // own check answers.
    QTest::newRow("an empty bus name") << "make_bus" << QStringList{"4", "8", ""}
                                       << "The name parameter is empty." << "";
    QTest::newRow("a blank name") << "rename" << QStringList{"3", " "} << "The name parameter is empty." << "";
}

void DataGroupScriptTest::aNameIsOneWord()
{
    QFETCH(QString, command);
    QFETCH(QStringList, words);
    QFETCH(QString, answer);
    QFETCH(QString, name);
    Group g;
    const QStringList before = g.Probes();
    const ScriptAnswer a = RunScript(g.Root(), QStringLiteral("execute"), Edit + command, words);
    QCOMPARE(a.Text(), answer);
    // The expected name doubles as the expected outcome: empty stands for a refusal with code -1.
    // An edited probe is found at index 3 after the rename, and the bus at index 4, behind p0..p3.
    QCOMPARE(a.code, name.isEmpty() ? -1 : 0);
    if (name.isEmpty())
        QCOMPARE(g.Probes(), before);
    else
        QCOMPARE(g.Probes().at(command == QLatin1String("rename") ? 3 : 4), name);
}

void DataGroupScriptTest::filesInTheWayApplyNothing()
{
    // The wave configuration's place is taken by a folder, which is not removed as a file.
    QTemporaryDir folder;
    Group g;
    const QString sdf = folder.filePath(QStringLiteral("CU1.0.sdf"));
    // Only the configuration's path is created, as a folder; the database file itself is never
    // written.
    QVERIFY(QDir().mkpath(SdfIntf::MakeCfgFileName(sdf)));
    // The page is not refreshed after this, so the edits have to find the file's path when they
    // run.
    g.project.WaveViewer(0)->SetSdfFile(sdf);
    const QStringList before = g.Probes();
    const QString message =
        QStringLiteral("Failed to delete the wave configuration file.\nThe probe remapping can not be applied.");
    // All three edits are valid for this group, so only the failed deletion can stop them. Even
    // restoring a probe that was never renamed asks for the deletion first. split_bus is left out
    // because a group without a bus refuses it for that reason.
    for (const auto &[command, arguments] : {std::make_pair("make_bus", "0 2 pair"), std::make_pair("rename", "2 ready"),
                                            std::make_pair("restore", "2")}) {
        const ScriptAnswer a = Exec(g.Root(), Edit + QLatin1String(command), QLatin1String(arguments));
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, message);
        QCOMPARE(g.Probes(), before);
    }
}

void DataGroupScriptTest::noUnitOrNoGroup()
{
    // Declared before the selector, which is given a pointer to its db and so must be destroyed
    // first.
    DebuggingTestProject project({1});
    project.db.SetFlow(1);
    DataGroupSelectionWidget selector;
    ScriptCmdHandler *handler = selector.ScriptHandler();
    // Unbound: no unit to work on.
    for (const auto &[command, arguments] : {std::make_pair("make_bus", "0 2 pair"), std::make_pair("split_bus", "0"),
                                            std::make_pair("rename", "0 x"), std::make_pair("restore", "0")}) {
        const ScriptAnswer a = Exec(handler, QStringLiteral("data_group.edit_probes.") + QLatin1String(command),
                                    QLatin1String(arguments));
        QCOMPARE(a.code, -1);
        QCOMPARE(a.message, QStringLiteral("No valid capture unit is selected."));
    }
    // Bound, but no group shown yet.
    selector.SetConfiguration(&project.db, 0);
    const ScriptAnswer a = Exec(handler, QStringLiteral("data_group.edit_probes.restore"), QStringLiteral("0"));
    QCOMPARE(a.code, -1);
    QCOMPARE(a.message, QStringLiteral("No valid data group is selected."));
    // Reading the name with no group shown gives an empty text.
    QCOMPARE(Get(handler, QStringLiteral("data_group.name")).Text(), QString());
}

// Supplies main() with the application object that the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DataGroupScriptTest)
#include "tst_DataGroupScript.moc"
