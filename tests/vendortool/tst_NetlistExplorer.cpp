#include "project/CfgDB.h"
#include "support/VivadoNetlistSession.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/netlist/NetlistCell.h"
#include "vendortool/netlist/NetlistExplorer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Accepts null and returns an empty list for it, so comparing with an empty expectation does not
// by itself prove that a result list was delivered.
QStringList Names(const QList<NetlistObject *> *items)
{
    QStringList names;
    if (items) {
        for (const NetlistObject *item : *items)
            names << item->Name();
    }
    return names;
}

// Lists the script files still in the temporary folder. The folder is common to all processes, so
// a matching file left by another run makes the checks fail as well.
QStringList ScriptFilesLeft()
{
    return QDir(QDir::tempPath()).entryList({"veldrix_vivado_*"}, QDir::Files);
}

} // namespace

// QTest stores column values in QVariant, which needs these two types registered before addColumn
// and QFETCH can use them.
Q_DECLARE_METATYPE(NetSearchFlags)
Q_DECLARE_METATYPE(NetFilter)

// The explorer's parsing and commands on their own, then its queries against the stand-in's design
// (tests/fixtures/vivado/netlist.tcl).
class TestNetlistExplorer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parseNetReply_data();
    void parseNetReply();
    void netCommand_data();
    void netCommand();
    void netlistItems();
    void topModuleAndCells();
    void noDesignOpen();
    void childCellsOfMany();
    void netQueries_data();
    void netQueries();
    void missingCell();
    void hostileNamesNeverRun();
    void failedQueryReportsTheError();
    void cellOfManyNets();

private:
    VivadoNetlistSession m_net;
};

void TestNetlistExplorer::initTestCase()
{
    QVERIFY2(m_net.Start("netlist.tcl"), qPrintable(m_net.Error()));
}

void TestNetlistExplorer::cleanupTestCase()
{
    m_net.Stop();
}

// The rules behind the rows: braces and blanks both separate names, only the last index is
// bundled, and a run of neighbouring bits becomes one name with the high bit first. For "d[0] d[1]
// d[3]" bits 0 and 1 join as d[1..0], while 3 has no neighbour and stays d[3]. Equal bits are not
// neighbours, so a repeated name is kept twice.
void TestNetlistExplorer::parseNetReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("byte") << "d[0] d[1] d[2] d[3] d[4] d[5] d[6] d[7]" << QStringList{"d[7..0]"};
    QTest::newRow("one bit") << "q[5]" << QStringList{"q[5]"};
    QTest::newRow("two dimensions") << "m[0][1] m[0][0]" << QStringList{"m[0][1..0]"};
    // Compared as numbers, 10 follows 9 and the three bits form one run. Compared as text, "10"
    // would come before "8".
    QTest::newRow("natural order") << "d[10] d[8] d[9]" << QStringList{"d[10..8]"};
    // Brackets without a number inside are part of the name, so these two are left as they are.
    QTest::newRow("not indices") << "x[] x[a]" << QStringList{"x[a]", "x[]"};
    QTest::newRow("gap") << "d[0] d[1] d[3]" << QStringList{"d[1..0]", "d[3]"};
    QTest::newRow("repeated") << "d[3] d[3]" << QStringList{"d[3]", "d[3]"};
    QTest::newRow("braces and blanks") << "{a b}  {c[1]} c[0]" << QStringList{"a", "b", "c[1..0]"};
    QTest::newRow("mixed, natural order") << "u/n10 u/n9 u/b[2] u/b[1] clk"
                                          << QStringList{"clk", "u/b[2..1]", "u/n9", "u/n10"};
    QTest::newRow("negative index") << "t[-1] t[0]" << QStringList{"t[0..-1]"};
    QTest::newRow("empty") << "" << QStringList();
    // Bits at the ends of the int range have no neighbour beyond it.
    QTest::newRow("highest bit") << "w[2147483646] w[2147483647]" << QStringList{"w[2147483647..2147483646]"};
    QTest::newRow("lowest bit") << "w[-2147483647] w[-2147483648]" << QStringList{"w[-2147483647..-2147483648]"};
    // Adding one to 2147483647 does not fit into an int. Were it to wrap round, the two bits would
    // look like neighbours and be bundled, so they must stay apart.
    QTest::newRow("highest beside lowest") << "w[2147483647] w[-2147483648]"
                                           << QStringList{"w[2147483647]", "w[-2147483648]"};
}

void TestNetlistExplorer::parseNetReply()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, names);
    QCOMPARE(NetlistExplorer::ParseNetReply(reply), names);
}

// The expected commands are compared character by character, including trailing and doubled
// blanks, so a change in spacing alone makes a row fail.
void TestNetlistExplorer::netCommand_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<NetSearchFlags>("flags");
    QTest::addColumn<NetFilter>("filter");
    QTest::addColumn<QString>("command");
    NetFilter none;
    QTest::newRow("plain") << "SIGNAL" << NetSearchFlags() << none << "get_nets -filter TYPE=~SIGNAL ";
    NetSearchFlags mark;
    mark.markDebugOnly = true;
    // A filter with several conditions contains blanks and is braced to stay a single Tcl word.
    // The single condition in the row above needs no braces.
    QTest::newRow("mark debug") << "SIGNAL" << mark << none
                                << "get_nets -filter {TYPE=~SIGNAL && MARK_DEBUG==true} ";
    NetFilter regexpWithoutName;
    regexpWithoutName.matchKind = NetFilter::RegularExpression;
    regexpWithoutName.hierarchical = true;
    // The match kind matters only together with an enabled name filter. Here it is ignored, and
    // the type keeps its wildcard form.
    QTest::newRow("regexp kind, no name filter")
        << "*CLOCK*" << NetSearchFlags() << regexpWithoutName << "get_nets -filter TYPE=~*CLOCK* -hierarchical ";
    NetFilter regexp = regexpWithoutName;
    regexp.enabled = true;
    regexp.filterPattern = "u_.*/d.*";
    // The -regexp switch applies to the whole filter expression, so the type pattern has to change
    // as well: *CLOCK* becomes .*CLOCK.*.
    QTest::newRow("regexp with name filter")
        << "*CLOCK*" << NetSearchFlags() << regexp
        << "get_nets -filter {TYPE=~.*CLOCK.* && NAME=~\"u_.*/d.*\"} -regexp  -hierarchical ";
    NetFilter noCase = regexp;
    noCase.matchKind = NetFilter::RegularExpressionNoCase;
    noCase.hierarchical = false;
    noCase.namePattern = "d*";
    QTest::newRow("no case, name pattern")
        << "SIGNAL" << NetSearchFlags() << noCase
        << "get_nets -filter {TYPE=~SIGNAL && NAME=~\"u_.*/d.*\"} -regexp -nocase d*";
    // A copy that still holds its pattern and match kind. With enabled off neither may show up in
    // the command.
    NetFilter disabled = regexp;
    disabled.enabled = false;
    QTest::newRow("name filter off") << "SIGNAL" << NetSearchFlags() << disabled
                                     << "get_nets -filter TYPE=~SIGNAL -hierarchical ";
    NetSearchFlags flops;
    flops.flipFlopsOnly = true;
    NetFilter hier;
    hier.hierarchical = true;
    hier.namePattern = "q*";
    // The search goes from register cells to their Q pins and on to the nets at those pins. The
    // -hierarchical switch therefore belongs to get_cells, where the search begins, and is not
    // repeated for get_nets.
    QTest::newRow("flip-flops")
        << "SIGNAL" << flops << hier
        << "get_nets -of_objects [get_pins -of_objects [get_cells -filter "
           "{PRIMITIVE_GROUP==FLOP_LATCH || PRIMITIVE_GROUP==REGISTER} -hierarchical] -filter "
           "{NAME=~*/Q}] -filter TYPE=~SIGNAL q*";
    NetFilter hostile;
    hostile.enabled = true;
    hostile.filterPattern = "} [canary]";
    hostile.namePattern = "a [canary] $b";
    // Shows both ways of quoting. The name pattern has no unbalanced brace, so braces are enough
    // to stop substitution. The filter holds a lone closing brace, which would end a braced word
    // early, so its special characters are escaped one by one with backslashes.
    QTest::newRow("quoted values")
        << "SIGNAL" << NetSearchFlags() << hostile
        << "get_nets -filter TYPE=~SIGNAL\\ &&\\ NAME=~\\\"\\}\\ \\[canary\\]\\\" {a [canary] $b}";
}

void TestNetlistExplorer::netCommand()
{
    QFETCH(QString, type);
    QFETCH(NetSearchFlags, flags);
    QFETCH(NetFilter, filter);
    QFETCH(QString, command);
    QCOMPARE(NetlistExplorer::NetCommand(type, flags, filter), command);
}

void TestNetlistExplorer::netlistItems()
{
    NetlistObject::SetHierarchySeparator("/");
    // Parents are declared before their children, so the children are destroyed first and do not
    // outlive the cell they point to.
    NetlistCell root;
    root.SetName("top");
    NetlistCell core(&root);
    core.SetName("u_core");
    NetlistCell pipe(&core);
    pipe.SetName("u_pipe");
    // The root adds nothing to a path: its own full name is empty, and u_core under it has no
    // leading separator.
    QCOMPARE(root.FullName(), QString());
    QCOMPARE(core.FullName(), QStringLiteral("u_core"));
    QCOMPARE(pipe.FullName(), QStringLiteral("u_core/u_pipe"));

    // Each filter key has its own list of cached children. One child is stored under key 0 here
    // and two under key 5 below, and switching keys must not mix them.
    QCOMPARE(pipe.FilterKey(), 0);
    QVERIFY(!pipe.HasCachedChildren());
    pipe.AddCachedChild(new NetlistObject);
    pipe.SetFilter(true, false, true, false);
    // The first and third switches together give 5, which is 1 + 4. No list exists under this key
    // yet, so CachedChildren returns null.
    QCOMPARE(pipe.FilterKey(), 5);
    QVERIFY(!pipe.CachedChildren());
    pipe.AddCachedChild(new NetlistObject);
    pipe.AddCachedChild(new NetlistObject);
    QCOMPARE(pipe.CachedChildren()->size(), 2);
    // Discarding drops the list of the key in force, and only that one.
    pipe.SetFilter(false, false, false, true);
    // The fourth argument asked for discarding while key 5 was in force, so the pair stored there
    // is gone. Key 0, now selected again, still has its single child.
    QCOMPARE(pipe.CachedChildren()->size(), 1);
    pipe.SetFilter(true, false, true, false);
    QVERIFY(!pipe.HasCachedChildren());
}

void TestNetlistExplorer::topModuleAndCells()
{
    // Preset so that a call which succeeds without writing the name would be noticed.
    QString top = "stale";
    QCOMPARE(m_net.explorer->TopModule(&top), 0);
    QCOMPARE(top, QStringLiteral("top"));
    QCOMPARE(m_net.explorer->HierarchySeparator(), QStringLiteral("/"));
    // The full names of the cells built below are joined with this separator, and the explorer
    // uses them to address a cell. A null cell stands for the top.
    NetlistObject::SetHierarchySeparator(m_net.explorer->HierarchySeparator());

    QStringList names;
    QCOMPARE(m_net.explorer->ChildCells(nullptr, &names), 0);
    QCOMPARE(names, QStringList({"gen[0].u", "u_big", "u_core"}));
    NetlistCell root;
    NetlistCell core(&root);
    core.SetName("u_core");
    QCOMPARE(m_net.explorer->ChildCells(&core, &names), 0);
    QCOMPARE(names, QStringList({"u_core/u_ctrl", "u_core/u_pipe"}));
    NetlistCell gen(&root);
    gen.SetName("gen[0].u");
    QCOMPARE(m_net.explorer->ChildCells(&gen, &names), 0);
    // Brackets and the dot are part of this cell's name. Read as a wildcard pattern, gen[0].u
    // would look for gen0.u and find nothing.
    QCOMPARE(names, QStringList({"gen[0].u/core"}));
    NetlistCell pipe(&core);
    pipe.SetName("u_pipe");
    QCOMPARE(m_net.explorer->ChildCells(&pipe, &names), 0);
    QCOMPARE(names, QStringList({"u_core/u_pipe/u_leaf"}));

    QCOMPARE(m_net.explorer->CellsUnderPath("/u_core/*", &names), 0);
    QCOMPARE(names, QStringList({"u_core/u_ctrl", "u_core/u_pipe"}));
    QCOMPARE(m_net.explorer->CellsUnderPath("//", &names), 0);
    QCOMPARE(names, QStringList({"gen[0].u", "u_big", "u_core"}));
    // A path without cells below gives one empty name.
    QCOMPARE(m_net.explorer->CellsUnderPath("u_core/u_pipe/u_leaf", &names), 0);
    QCOMPARE(names, QStringList({""}));

    // Failures leave the names alone.
    QVERIFY(m_net.standIn->Switch("error"));
    // The list still holds the single empty name from the query before, which shows that a failed
    // call does not clear it.
    QCOMPARE(m_net.explorer->ChildCells(&core, &names), -1);
    QCOMPARE(names, QStringList({""}));
}

void TestNetlistExplorer::noDesignOpen()
{
    VivadoStandIn empty;
    QVERIFY2(empty.Start(), qPrintable(empty.Error()));
    VivadoIntf link(&m_net.project);
    link.SetPingTimings(3600000, 1000);
    QCOMPARE(link.Connect({"127.0.0.1"}, empty.Port()), 0);
    NetlistExplorer explorer(&link);
    QString top = "stale";
    // Having no design is not a failure: the call returns 0 and replaces the old text with an
    // empty name.
    QCOMPARE(explorer.TopModule(&top), 0);
    QCOMPARE(top, QString());
    link.Disconnect();
}

void TestNetlistExplorer::childCellsOfMany()
{
    NetlistCell root;
    NetlistCell core(&root);
    core.SetName("u_core");
    NetlistCell gen(&root);
    gen.SetName("gen[0].u");
    NetlistCell pipe(&core);
    pipe.SetName("u_pipe");
    QStringList names;
    QCOMPARE(m_net.explorer->ChildCellsOfMany({&core, &gen, &pipe}, &names), 0);
    // The children come grouped by cell in the order the cells were passed, not sorted as a whole;
    // otherwise gen[0].u/core would be first.
    QCOMPARE(names, QStringList({"u_core/u_ctrl", "u_core/u_pipe", "gen[0].u/core", "u_core/u_pipe/u_leaf"}));
    QVERIFY(ScriptFilesLeft().isEmpty());

    QVERIFY(m_net.standIn->Switch("error"));
    QCOMPARE(m_net.explorer->ChildCellsOfMany({&core}, &names), -1);
    // The four names of the successful call are still there after the failed one.
    QCOMPARE(names.size(), 4);
}

void TestNetlistExplorer::netQueries_data()
{
    QTest::addColumn<bool>("clocks");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<NetSearchFlags>("flags");
    QTest::addColumn<NetFilter>("filter");
    QTest::addColumn<QStringList>("names");
    // Results carry the full path from the top, so the expected names share this prefix.
    const QString p = "u_core/u_pipe/";
    QTest::newRow("signals of a cell") << false << "u_core/u_pipe" << NetSearchFlags() << NetFilter()
                                       << QStringList{p + "data[7..0]", p + "state_q", p + "valid"};
    NetSearchFlags mark;
    mark.markDebugOnly = true;
    QTest::newRow("MARK_DEBUG") << false << "u_core/u_pipe" << mark << NetFilter()
                                << QStringList{p + "data[7..0]"};
    NetSearchFlags flops;
    flops.flipFlopsOnly = true;
    // Only bit 3 of data comes from a flip-flop, so it appears as a single bit and not as the
    // bundle seen in the first row.
    QTest::newRow("flip-flop outputs") << false << "u_core/u_pipe" << flops << NetFilter()
                                       << QStringList{p + "data[3]", p + "state_q"};
    NetFilter hier;
    hier.hierarchical = true;
    QTest::newRow("through sub-cells") << false << "u_core/u_pipe" << NetSearchFlags() << hier
                                       << QStringList{p + "data[7..0]", p + "state_q",
                                                      p + "u_leaf/count[1..0]", p + "u_leaf/tick", p + "valid"};
    QTest::newRow("clocks") << true << "u_core/u_pipe" << NetSearchFlags() << NetFilter()
                            << QStringList{p + "clk", p + "clk_div"};
    NetFilter regexp;
    regexp.enabled = true;
    regexp.matchKind = NetFilter::RegularExpressionNoCase;
    regexp.filterPattern = ".*/CLK_D.*";
    // The pattern is in capitals while the net is called clk_div, so this row passes only if case
    // is ignored.
    QTest::newRow("clocks by regular expression") << true << "u_core/u_pipe" << NetSearchFlags() << regexp
                                                  << QStringList{p + "clk_div"};
    NetFilter glob;
    glob.enabled = true;
    glob.hierarchical = true;
    glob.filterPattern = "*/data[[]?]*";
    QTest::newRow("top, glob filter, hierarchical") << false << "" << mark << glob << QStringList();
    NetFilter name;
    name.namePattern = "led[*]";
    // The brackets here select index bits. As an ordinary wildcard set, "[*]" would match just a
    // literal star.
    QTest::newRow("top, name pattern") << false << "" << NetSearchFlags() << name
                                       << QStringList{"led[1..0]"};
    // A query on a cell whose name contains brackets must reach exactly that cell.
    QTest::newRow("generate-style cell") << false << "gen[0].u" << NetSearchFlags() << NetFilter()
                                         << QStringList{"gen[0].u/carry", "gen[0].u/sum[1..0]"};
}

// Runs each row as a clock or a net search. Success must clear the old error text, hand back a
// list even if nothing matched, and leave no script file behind.
void TestNetlistExplorer::netQueries()
{
    QFETCH(bool, clocks);
    QFETCH(QString, cell);
    QFETCH(NetSearchFlags, flags);
    QFETCH(NetFilter, filter);
    QFETCH(QStringList, names);
    QSignalSpy status(m_net.explorer.get(), &NetlistExplorer::Status);
    const QList<NetlistObject *> *results = nullptr;
    QString error = "stale";
    const int code = clocks ? m_net.explorer->FindClocks(cell, &flags, &filter, &results, &error)
                            : m_net.explorer->FindNets(cell, &flags, &filter, &results, &error);
    QCOMPARE(code, 0);
    QCOMPARE(error, QString());
    QCOMPARE(Names(results), names);
    // Result objects stand alone and are not hooked into the cell tree, so their names have to be
    // complete paths. The loop also needs a list that is not null.
    for (const NetlistObject *item : *results)
        QVERIFY(!item->Parent());
    // Both messages are expected for every row, including the one that finds nothing.
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.at(0).at(0).toString(), clocks ? QStringLiteral("Finding clocks...") : QStringLiteral("Finding nets..."));
    QCOMPARE(status.at(1).at(0).toString(), QStringLiteral("Sorting signals..."));
    QVERIFY(ScriptFilesLeft().isEmpty());
}

void TestNetlistExplorer::missingCell()
{
    const QList<NetlistObject *> *results = nullptr;
    QString error;
    // Flags and filter may be null. On failure the result pointer is still set, to an empty list,
    // so a caller can go through it without a null check.
    QCOMPARE(m_net.explorer->FindNets("u1", nullptr, nullptr, &results, &error), -1);
    QCOMPARE(error, QStringLiteral("Failed to find cell u1."));
    QVERIFY(results && results->isEmpty());

    // Without an error string the text goes to the log, with a message box.
    QSignalSpy log(m_net.explorer.get(), SIGNAL(Log(QString, quint32, bool)));
    NetlistCell root;
    NetlistCell missing(&root);
    missing.SetName("nowhere");
    QCOMPARE(m_net.explorer->FindClocksInCell(&missing, nullptr, nullptr, &results), -1);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("Failed to find cell nowhere."));
    QCOMPARE(log.at(0).at(1).toUInt(), 2u);
    QCOMPARE(log.at(0).at(2).toBool(), true);
}

void TestNetlistExplorer::hostileNamesNeverRun()
{
    // Names and patterns reach Vivado as words: the canary procedure of the stand-in never runs,
    // whatever braces, brackets and dollar signs they hold.
    NetFilter filter;
    filter.enabled = true;
    filter.filterPattern = "} [canary]";
    const QList<NetlistObject *> *results = nullptr;
    QString error;
    // The odd pattern is valid input that matches nothing, so the query succeeds with an empty
    // list.
    QCOMPARE(m_net.explorer->FindNets("u_core/u_pipe", nullptr, &filter, &results, &error), 0);
    QVERIFY(results->isEmpty());
    filter.enabled = false;
    filter.namePattern = "x} [canary] {";
    QCOMPARE(m_net.explorer->FindNets("", nullptr, &filter, &results, &error), 0);
    QCOMPARE(m_net.explorer->FindNets("u_core[canary]$x", nullptr, nullptr, &results, &error), -1);
    // The name comes back exactly as given. Had Tcl evaluated it, the bracketed call and the
    // variable would have been replaced or have raised an error.
    QCOMPARE(error, QStringLiteral("Failed to find cell u_core[canary]$x."));
    QStringList names;
    QCOMPARE(m_net.explorer->CellsUnderPath("u_core/[canary]", &names), 0);
    NetlistCell root;
    NetlistCell odd(&root);
    odd.SetName("a\"b} [canary]");
    QCOMPARE(m_net.explorer->ChildCellsOfMany({&odd}, &names), 0);
    QCOMPARE(m_net.explorer->ChildCells(&odd, &names), 0);
    // Two things are checked: that the canary did not run, and that no command failed, since badly
    // quoted words can break a command without ever running the canary.
    const QString transcript = m_net.standIn->Transcript().join("\n");
    QVERIFY(!transcript.contains("CANARY RAN"));
    QVERIFY(!transcript.contains("ERROR"));
}

void TestNetlistExplorer::failedQueryReportsTheError()
{
    QVERIFY(m_net.standIn->Switch("error"));
    const QList<NetlistObject *> *results = nullptr;
    QString error;
    QCOMPARE(m_net.explorer->FindNets("u_core/u_pipe", nullptr, nullptr, &results, &error), -1);
    // When Vivado itself reports an error, its text is passed on unchanged instead of being
    // replaced by the message about a missing cell.
    QCOMPARE(error, QStringLiteral("ERROR: injected failure"));
    QVERIFY(results->isEmpty());
}

// The 100000 bits 0 to 99999 must all be joined into a single name. The time taken is only
// printed, so a slow machine does not make the test fail.
void TestNetlistExplorer::cellOfManyNets()
{
    QElapsedTimer timer;
    timer.start();
    const QList<NetlistObject *> *results = nullptr;
    QString error;
    QCOMPARE(m_net.explorer->FindNets("u_big", nullptr, nullptr, &results, &error), 0);
    QCOMPARE(Names(results), QStringList({"u_big/wide[99999..0]"}));
    qInfo("10^5 nets in %lld ms (stand-in included)", timer.elapsed());
}

QTEST_MAIN(TestNetlistExplorer)
#include "tst_NetlistExplorer.moc"
