#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "project/CfgDB.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/refclock/RefClockSharing.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A failing QCOMPARE here records the failure and by default returns from this helper only: bank
// and input then stay unset, and the calling test goes on.
void Configure(CfgDB &project, const QString &family, const QString &part, const QString &bank, int refClock)
{
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(family);
    QCOMPARE(link->Fpga()->SetPart(part), 0u);
    link->RefClock()->SetBank(bank);
    link->RefClock()->SetRefClock(refClock);
}

// The stand-in Vivado with a fixture design, a project for one part and bank, and the link to it.
struct LinkedDesign
{
    VivadoStandIn standIn;
    CfgDB project;
    VivadoIntf link{&project};

    ~LinkedDesign() { link.Disconnect(); }

    // Empty when linked, else what went wrong.
    QString Link(const QString &design, const QString &family, const QString &part, const QString &bank,
                 int refClock)
    {
        if (!standIn.Start(VivadoStandIn::Design(design)))
            return standIn.Error();
        Configure(project, family, part, bank, refClock);
        link.SetPingTimings(3600000, 1000);
        // A null string means success, so callers test isEmpty(). Any code but 0 becomes the same
        // text, and the code itself is lost.
        return link.Connect({"127.0.0.1"}, standIn.Port()) == 0 ? QString() : QStringLiteral("not linked");
    }
    // Bank 115 with input 0 is pin D6, as in the first row of refClockPins_data. Another bank can
    // be given to make the pin lookup fail.
    QString Link7Series(const QString &bank = "115")
    {
        return Link("refclk_7series.tcl", "Kintex-7", "xc7k70tfbg484-2", bank, 0);
    }
    CfgDBLinkSettings *Settings() { return project.CoreInsertion()->LinkSettings(); }
};

// The list is taken by value, so the caller's stays as it is. Only lines equal to a dropped one
// go, each time they occur.
QStringList Without(QStringList lines, const QStringList &drop)
{
    for (const QString &line : drop)
        lines.removeAll(line);
    return lines;
}

} // namespace

// The reference-clock question against the stand-in, and the shared-clock Tcl run in it for a
// 7-series and an UltraScale design.
class TestRefClockSharing : public QObject
{
    Q_OBJECT

private slots:
    // When this fails, QtTest runs none of the test functions, so no later result comes from an
    // empty database.
    void initTestCase() { QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u); }
    void refClockPins_data();
    void refClockPins();
    void notLinked();
    void rtlFlowAsksNothing();
    void portOnThePin();
    void failedQueryCountsNotShared();
    void pinMissingFromTheDatabase();
    void sharedClockSection_data();
    void sharedClockSection();

private:
    // Runs the section in the stand-in from <folder>/scripts with gt_pkg.vhd in <folder>/src; the
    // script's result, which lists the variables it left unless the section ended it.
    QString RunSection(VivadoIntf &link, const RefClockSharing &sharing, int divider);
};

void TestRefClockSharing::refClockPins_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<int>("refClock");
    QTest::addColumn<QString>("pin");
    QTest::newRow("Kintex-7 P0") << "Kintex-7" << "xc7k70tfbg484-2" << "115" << 0 << "D6";
    QTest::newRow("Kintex-7 P1") << "Kintex-7" << "xc7k70tfbg484-2" << "115" << 1 << "F6";
    QTest::newRow("Kintex UltraScale P1") << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "224" << 1 << "W1";
    // An unknown bank gives an empty pin, not an error. QCOMPARE takes a null and an empty QString
    // as equal, so either passes.
    QTest::newRow("no such bank") << "Kintex-7" << "xc7k70tfbg484-2" << "999" << 0 << "";
}

void TestRefClockSharing::refClockPins()
{
    QFETCH(QString, family);
    QFETCH(QString, part);
    QFETCH(QString, bank);
    QFETCH(int, refClock);
    QFETCH(QString, pin);
    CfgDB project;
    Configure(project, family, part, bank, refClock);
    // The link is never connected: finding the pin needs just the settings and the database.
    VivadoIntf link(&project);
    RefClockSharing sharing(project.CoreInsertion()->LinkSettings(), FpgaDb::Instance(), &link);
    QCOMPARE(sharing.RefClockPin(), pin);
}

void TestRefClockSharing::notLinked()
{
    CfgDB project;
    Configure(project, "Kintex-7", "xc7k70tfbg484-2", "115", 0);
    VivadoIntf link(&project);
    RefClockSharing sharing(project.CoreInsertion()->LinkSettings(), FpgaDb::Instance(), &link);
    QVERIFY(!sharing.IsRefClockShared());
    // The answer "not shared" alone could also come from a failed query; the empty last command
    // shows that none was tried.
    QVERIFY(link.LastCommand().isEmpty());
}

void TestRefClockSharing::rtlFlowAsksNothing()
{
    LinkedDesign d;
    const QString error = d.Link7Series();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    d.project.SetFlow(1);
    RefClockSharing sharing(d.Settings(), FpgaDb::Instance(), &d.link);
    QVERIFY(!sharing.IsRefClockShared());
    // The whole list is compared because a query would add a line to it. Pings are taken out
    // first, since their number is not what is tested.
    QCOMPARE(Without(d.standIn.Received(), {"veldrix_ping"}),
             QStringList({"set_param tcl.collectionResultDisplayLimit 0"}));
}

void TestRefClockSharing::portOnThePin()
{
    LinkedDesign d;
    const QString error = d.Link7Series();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    RefClockSharing sharing(d.Settings(), FpgaDb::Instance(), &d.link);
    QVERIFY(sharing.IsRefClockShared());
    QString port;
    QCOMPARE(sharing.RefClockPort("D6", &port), 0);
    QCOMPARE(port, QStringLiteral("refclk_p"));
    // A pin without a port is a valid answer: the code is still 0 and the port reads "-". A caller
    // must check the text as well as the code.
    QCOMPARE(sharing.RefClockPort("F6", &port), 0);
    QCOMPARE(port, QStringLiteral("-"));
    // The P1 input has no port: not shared.
    d.Settings()->RefClock()->SetRefClock(1);
    // The same sharing object now answers for F6 instead of D6, so it reads the settings at each
    // question and keeps no pin from its construction.
    QVERIFY(!sharing.IsRefClockShared());
    // The query's script goes with the call.
    QVERIFY(QDir(QDir::tempPath()).entryList({"veldrix_vivado_*"}, QDir::Files).isEmpty());
}

void TestRefClockSharing::failedQueryCountsNotShared()
{
    LinkedDesign d;
    const QString error = d.Link7Series();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    RefClockSharing sharing(d.Settings(), FpgaDb::Instance(), &d.link);
    QSignalSpy log(&sharing, SIGNAL(Log(QString, quint32, bool)));
    // The link stays up and the query itself is answered with an error, whose text must reappear
    // in the log message below.
    QVERIFY(d.standIn.Switch("error source"));
    // A failed query and an unused pin both give false; the log entry is what tells them apart.
    QVERIFY(!sharing.IsRefClockShared());
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).toString(),
             QStringLiteral("Could not ask Vivado whether reference clock pin D6 is used by the user "
                            "design (ERROR: injected failure): it is taken as not shared."));
    QCOMPARE(log.at(0).at(1).toUInt(), 1u);
}

void TestRefClockSharing::pinMissingFromTheDatabase()
{
    LinkedDesign d;
    // Linking succeeds with a bank the database lacks; the gap shows only when the pin is looked
    // up.
    const QString error = d.Link7Series("999");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    RefClockSharing sharing(d.Settings(), FpgaDb::Instance(), &d.link);
    QSignalSpy log(&sharing, SIGNAL(Log(QString, quint32, bool)));
    QVERIFY(!sharing.IsRefClockShared());
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(1).toUInt(), 1u);
    // The query reaches Vivado through a "source" line, so the absence of one shows that the
    // missing pin ended the question before anything was sent.
    for (const QString &line : d.standIn.Received())
        QVERIFY2(!line.startsWith("source"), qPrintable(line));
}

QString TestRefClockSharing::RunSection(VivadoIntf &link, const RefClockSharing &sharing, int divider)
{
    // The folder is deleted when this method returns, so the script and the package exist just for
    // the one Execute call.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("scripts");
    QDir(folder.path()).mkpath("src");
    QFile package(folder.path() + "/src/gt_pkg.vhd");
    package.open(QIODevice::WriteOnly);
    package.write(QStringLiteral("package gt_pkg is\n"
                                 "   constant c_GT_REF_CLK_DIV_RATIO : integer := %1;\n"
                                 "end package;\n").arg(divider).toUtf8());
    package.close();
    QString script;
    sharing.AppendSharedClockTcl(script);
    // A top-level return ends the sourced script and becomes the result of "source". If the
    // section has already returned an ERROR text, this line is not reached and that text is the
    // reply.
    script += "return \"shared=$refclk_shared o_used=$o_used odiv2_used=$odiv2_used "
              "odiv2_ratio=$odiv2_ratio buf_net=$buf_net odiv2_net=$odiv2_net\"\n";
    // The blank in the file name is why the path is put in braces below; without them Tcl would
    // split it into two words.
    QFile file(folder.path() + "/scripts/connect probes.tcl");
    file.open(QIODevice::WriteOnly);
    file.write(script.toUtf8());
    file.close();
    QString reply;
    link.Execute("source -notrace {" + file.fileName() + "}", &reply, 0);
    return reply;
}

// In each row, "before" is a Tcl command that changes the fixture design first, "divider" is the
// ratio written to gt_pkg.vhd, "result" is the text RunSection returns and "edits" lists the
// changes the section itself makes.
void TestRefClockSharing::sharedClockSection_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<int>("refClock");
    QTest::addColumn<int>("divider");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("edits");
    const QString k7 = "refclk_7series.tcl";
    const QString ku = "refclk_ultrascale.tcl";
    QTest::newRow("7-series, O used")
        << k7 << "Kintex-7" << "xc7k70tfbg484-2" << "115" << 0 << 1 << ""
        << "shared=1 o_used=1 odiv2_used=0 odiv2_ratio=1 buf_net=u_clk/gt_refclk odiv2_net=u_clk/gt_refclk"
        << QStringList();
    // With O disconnected first, the section has to make a net for it. ODIV2 is reported as used
    // with ratio 2 although the package says 1, so on this design the ratio does not come from the
    // package.
    QTest::newRow("7-series, O unused")
        << k7 << "Kintex-7" << "xc7k70tfbg484-2" << "115" << 0 << 1
        << "disconnect_net -pinlist u_clk/refclk_ibuf/O"
        << "shared=1 o_used=0 odiv2_used=1 odiv2_ratio=2 buf_net=veldrix_buf_o odiv2_net=u_clk/gt_refclk_div2"
        << QStringList{"edit: create_net veldrix_buf_o", "edit: connect_net veldrix_buf_o u_clk/refclk_ibuf/O"};
    QTest::newRow("7-series, no buffer")
        << k7 << "Kintex-7" << "xc7k70tfbg484-2" << "115" << 0 << 1
        << "set_property REF_NAME IBUF [get_cells u_clk/refclk_ibuf]"
        << "ERROR: connecting reference clock failed: no user clock buffer" << QStringList();
    QTest::newRow("UltraScale, ODIV2 shared with BUFG_GT_SYNC")
        << ku << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "224" << 1 << 1 << ""
        << "shared=1 o_used=1 odiv2_used=1 odiv2_ratio=1 buf_net=u_clk/refclk odiv2_net=u_clk/refclk_div"
        << QStringList{"edit: disconnect_net vdr_top/u_lnk/u_gt/u_init_clk/CE",
                       "edit: disconnect_net vdr_top/u_lnk/u_gt/u_init_clk/CLR",
                       "edit: connect_net u_clk/ce_sync vdr_top/u_lnk/u_gt/u_init_clk/CE",
                       "edit: connect_net u_clk/clr_sync vdr_top/u_lnk/u_gt/u_init_clk/CLR"};
    // With ODIV2 free, the section connects a new net to it and takes the package's ratio of 2.
    // The next row keeps ODIV2 connected as in the fixture, and the same 2 is then a mismatch.
    QTest::newRow("UltraScale, ODIV2 unused")
        << ku << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "224" << 1 << 2
        << "disconnect_net -pinlist u_clk/refclk_buf/ODIV2"
        << "shared=1 o_used=1 odiv2_used=0 odiv2_ratio=2 buf_net=u_clk/refclk odiv2_net=u_clk/refclk_odiv2"
        << QStringList{"edit: create_net u_clk/refclk_odiv2", "edit: connect_net u_clk/refclk_odiv2 u_clk/refclk_buf/ODIV2"};
    QTest::newRow("UltraScale, divider mismatch")
        << ku << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "224" << 1 << 2 << ""
        << "ERROR: IP insertion impossible due to ODIV2 parameter mismatch." << QStringList();
    // The package does hold a constant here, but the section does not accept 7 as a divider and
    // ends as if there were none.
    QTest::newRow("UltraScale, no divider in the package")
        << ku << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "224" << 1 << 7 << ""
        << "ERROR: Unable to determine expected reference clock divider." << QStringList();
    QTest::newRow("UltraScale, no buffer")
        << ku << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "224" << 1 << 1
        << "disconnect_net -pinlist u_clk/refclk_buf/I"
        << "ERROR: connecting reference clock failed: no user clock buffer" << QStringList();
    // Input 0 of this bank has no port, so the section leaves the design alone and the ratio stays
    // 0.
    QTest::newRow("pin without port")
        << ku << "Kintex UltraScale" << "xcku040-ffva1156-2-e" << "224" << 0 << 1 << ""
        << "shared=0 o_used= odiv2_used=0 odiv2_ratio=0 buf_net= odiv2_net=" << QStringList();
}

void TestRefClockSharing::sharedClockSection()
{
    QFETCH(QString, design);
    QFETCH(QString, family);
    QFETCH(QString, part);
    QFETCH(QString, bank);
    QFETCH(int, refClock);
    QFETCH(int, divider);
    QFETCH(QString, before);
    QFETCH(QString, result);
    QFETCH(QStringList, edits);
    LinkedDesign d;
    const QString error = d.Link(design, family, part, bank, refClock);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString reply;
    if (!before.isEmpty())
        QCOMPARE(d.link.Execute(before, &reply, 0), 0);
    // The pin without port leaves o_used, buf_net and odiv2_net unset: give them a value.
    QCOMPARE(d.link.Execute("set o_used {}; set buf_net {}; set odiv2_net {}", &reply, 0), 0);
    RefClockSharing sharing(d.Settings(), FpgaDb::Instance(), &d.link);
    const auto editsSoFar = [&d] { return d.standIn.Transcript().filter(QRegularExpression("^edit: ")); };
    // Counted after "before" has run, so that edits made while preparing the design are not taken
    // for the section's own.
    const int editsBefore = editsSoFar().size();
    QCOMPARE(RunSection(d.link, sharing, divider), result);
    QCOMPARE(editsSoFar().mid(editsBefore), edits);
    // Tcl reports the use of an unset variable with "can't read"; the transcript would show one
    // even where the reply does not.
    QVERIFY(!d.standIn.Transcript().join("\n").contains("can't read"));
}

QTEST_MAIN(TestRefClockSharing)
#include "tst_RefClockSharing.moc"
