// Netlist-flow runs in the real main window on the Arria 10 fixture (Quartus Pro, transceiver link)
// with the window linked to the stand-in of the user's Vivado: the insertion is followed by the
// implementation run in Vivado, which ends when its status says so, and a cancel while its status
// is polled resets the run.

#include "InsertionRunWindow.h"
#include "app/LogWindow.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"

#include <QPlainTextEdit>

using namespace QuartusStandIns;

class TestInsertionRunNetlist : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_run.Start()); }
    void init()
    {
        m_env = std::make_unique<Environment>();
        m_env->Set("VELDRIX_STANDIN_EDITION", "Pro");
        m_run.NextTest(*m_env);
    }
    void cleanup()
    {
        m_run.Window()->Vivado()->Disconnect();
        m_run.Window()->CloseProject();
        m_env.reset();
    }
    // The cache stays from test to test: after the first run the core is reused, so that the
    // runs are quick; the implementation is what these tests follow.
    void cleanupTestCase() { m_run.EndTest(); }

    void implementationAfterInsertion();
    void implementationEndings_data();
    void implementationEndings();
    void cancelWhilePolling();
    void theProgramsEndResetsTheRun();
    void anUnansweredRefClockQuestionIsWarnedInTheLog();

private:
    // Opens the Arria 10 netlist project with the implementation of impl_1 on, linked to the
    // stand-in (started on a design with that run).
    bool OpenArria10(VivadoStandIn &vivado, bool implement = true, bool bitstream = false);

    InsertionRunWindow m_run;
    std::unique_ptr<Environment> m_env;
};

bool TestInsertionRunNetlist::OpenArria10(VivadoStandIn &vivado, bool implement, bool bitstream)
{
    if (!vivado.StartWithDesign(QStringLiteral("run impl_1 IS_IMPLEMENTATION 1\n"))) {
        qWarning() << vivado.Error();
        return false;
    }
    const bool opened = m_run.OpenCyclone10([implement, bitstream](CfgDB &project) {
        project.SetFlow(0);
        CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
        link->Fpga()->SetFamily(QStringLiteral("Arria 10"));
        link->Fpga()->SetPart(QStringLiteral("10AX048H2F34E2SG"));
        link->Downstream()->SetLinkType(1);
        link->Downstream()->SetMgtType(QStringLiteral("GX"));
        link->Downstream()->SetEnableMGT(0, true);
        CfgDBImplementation *implementation = project.CoreInsertion()->RunInsertion()->Implementation();
        implementation->SetEnable(implement);
        implementation->SetRunBitGen(bitstream);
        implementation->SetAll({QStringLiteral("impl_1")});
        implementation->SetCurrent(QStringLiteral("impl_1"));
    });
    return opened && m_run.Window()->Vivado()->Connect({QStringLiteral("127.0.0.1")}, vivado.Port()) == 0
           && QTest::qWaitFor([this] { return m_run.Window()->Vivado()->IsLinkUp(); }, Waits::ReplyMs);
}

// The insertion completes, then the implementation runs: its statuses are logged once each and
// "route_design Complete!" ends it.
void TestInsertionRunNetlist::implementationAfterInsertion()
{
    VivadoStandIn vivado;
    QVERIFY(OpenArria10(vivado));
    QCOMPARE(m_run.Page()->InsertButton()->text(), QString("Insert VELDRIX IP    "));
    const QStringList lines = m_run.Insert();
    QVERIFY(m_run.MatchesGolden(m_run.Masked(lines), QStringLiteral("a10_pro_netlist.log")));
    QCOMPARE(lines.last(), QString("Implementation completed successfully."));
    QCOMPARE(lines.count("Running..."), 1);
    QCOMPARE(lines.count("route_design Complete!"), 1);
    QVERIFY(vivado.Received().contains("reset_run impl_1"));
}

void TestInsertionRunNetlist::implementationEndings_data()
{
    QTest::addColumn<bool>("implement");
    QTest::addColumn<bool>("bitstream");
    QTest::addColumn<QString>("switchLine");
    QTest::addColumn<QStringList>("tail");
    QTest::addColumn<QStringList>("received");
    const QString launch = QStringLiteral("launch_runs impl_1");
    QTest::newRow("bitstream: routing alone does not end it")
        << true << true << ""
        << QStringList{"Running...", "route_design Complete!", "write_bitstream Complete!",
                       "Implementation completed successfully."}
        << QStringList{"reset_run impl_1", launch + " -to_step write_bitstream"};
    QTest::newRow("the run fails")
        << true << false << "runfail"
        << QStringList{"Running...", "place_design ERROR", "Implementation failed.\nMessage id : 0x8003050e",
                       "Implementation failed.\nPlease refer to the Vivado log window for more information."}
        << QStringList{"reset_run impl_1", launch};
    QTest::newRow("implementation off")
        << false << false << "" << QStringList{"VELDRIX IP insertion completed successfully."} << QStringList{};
}

// How the implementation after an insertion ends: with the bitstream only its status ends it, an
// ERROR in a status fails it, and with the implementation off nothing is sent to Vivado.
void TestInsertionRunNetlist::implementationEndings()
{
    QFETCH(bool, implement);
    QFETCH(bool, bitstream);
    QFETCH(QString, switchLine);
    QFETCH(QStringList, tail);
    QFETCH(QStringList, received);
    VivadoStandIn vivado;
    QVERIFY(OpenArria10(vivado, implement, bitstream));
    if (!switchLine.isEmpty())
        QVERIFY(vivado.Switch(switchLine));
    const QStringList lines = m_run.Insert();
    QVERIFY2(lines.mid(lines.size() - tail.size()) == tail, qPrintable(lines.join('\n')));
    QStringList runCommands;
    for (const QString &line : vivado.Received()) {
        if (line.startsWith("reset_run") || line.startsWith("launch_runs"))
            runCommands << line.section(" -jobs", 0, 0);
    }
    QCOMPARE(runCommands, received);
}

// A cancel while the run's status is polled resets the run in Vivado and ends the run cancelled.
void TestInsertionRunNetlist::cancelWhilePolling()
{
    VivadoStandIn vivado;
    QVERIFY(OpenArria10(vivado));
    QVERIFY(vivado.Switch("runhold"));
    const QStringList lines = m_run.Insert([this](const QStringList &sofar) {
        if (!sofar.contains("Running..."))
            return false;
        QTest::mouseClick(m_run.Page()->InsertButton(), Qt::LeftButton);
        return true;
    });
    QVERIFY2(lines.contains("VELDRIX IP insertion completed successfully."), qPrintable(lines.join('\n')));
    QCOMPARE(lines.last(), QString("Implementation cancelled."));
    QVERIFY(lines.contains("Cancelling VELDRIX IP insertion..."));
    QCOMPARE(vivado.Received().count("reset_run impl_1"), 2);
    QVERIFY(m_run.Page()->InsertButton()->isEnabled());
    QVERIFY(!m_run.Page()->CancelWaitDialog());
}

// The program ends while the run's status is polled: the run is cancelled while the link to the
// user's Vivado is still up, so that the user's implementation run is reset there before the link
// closes, and the project log still gets the run's last lines.
void TestInsertionRunNetlist::theProgramsEndResetsTheRun()
{
    VivadoStandIn vivado;
    QVERIFY(OpenArria10(vivado));
    QVERIFY(vivado.Switch("runhold"));
    const QString projectLog = QFileInfo(m_run.ProjectFile()).absolutePath() + QStringLiteral("/design.html");
    QStringList lines;
    connect(m_run.Page(), &RunInsertion::Log, this, [&lines](const QString &text) { lines << text; });
    QTest::mouseClick(m_run.Page()->InsertButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&lines] { return lines.contains("Running..."); }, Waits::ReplyMs));
    QCOMPARE(vivado.Received().count("reset_run impl_1"), 1);

    QVERIFY(m_run.ReopenWindow());
    // The window closed the link last.
    QTRY_VERIFY_WITH_TIMEOUT(vivado.Received().contains("close_server"), Waits::ReplyMs);
    const QStringList received = vivado.Received();
    QCOMPARE(received.mid(0, received.indexOf("close_server")).count("reset_run impl_1"), 2);
    QCOMPARE(lines.last(), QString("Implementation cancelled."));
    QFile log(projectLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains("Implementation cancelled."));
}

// With a synthesized design open in the linked Vivado the run asks whether the design uses the
// reference-clock pin; when Vivado cannot answer, the clock counts as not shared and the log window
// says so as a warning.
void TestInsertionRunNetlist::anUnansweredRefClockQuestionIsWarnedInTheLog()
{
    VivadoStandIn vivado;
    QVERIFY2(vivado.StartWithDesign(QStringLiteral("design synth_1 top\nrun impl_1 IS_IMPLEMENTATION 1\n")),
             qPrintable(vivado.Error()));
    QVERIFY(m_run.OpenCyclone10([](CfgDB &project) {
        project.SetFlow(0);
        CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
        link->Fpga()->SetFamily(QStringLiteral("Arria 10"));
        link->Fpga()->SetPart(QStringLiteral("10AX048H2F34E2SG"));
        project.CoreInsertion()->RunInsertion()->Implementation()->SetEnable(false);
    }));
    QCOMPARE(m_run.Window()->Vivado()->Connect({QStringLiteral("127.0.0.1")}, vivado.Port()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_run.Window()->Vivado()->IsLinkUp(), Waits::ReplyMs);
    QVERIFY(vivado.Switch(QStringLiteral("error source")));
    m_run.Insert();
    const QString log = m_run.Window()->Log()->TextView()->toPlainText();
    const QRegularExpression warning(QStringLiteral("Warning : Could not ask Vivado whether reference clock pin \\S+ is used "
                                                    "by the user design \\(ERROR: injected failure\\): it is taken as not shared\\."));
    QVERIFY2(log.contains(warning), qPrintable(log.right(1500)));
}

QTEST_MAIN(TestInsertionRunNetlist)
#include "tst_InsertionRunNetlist.moc"
