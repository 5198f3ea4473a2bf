// Netlist-flow runs in the real main window on the Arria 10 fixture (Quartus Pro, transceiver link)
// with the window linked to the stand-in of the user's Vivado: the insertion is followed by the
// implementation run in Vivado, which ends when its status says so, and a cancel while its status
// is polled resets the run.

#include "InsertionRunWindow.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"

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
        m_run.EndTest();
        m_env.reset();
    }

    void implementationAfterInsertion();
    void cancelWhilePolling();

private:
    // Opens the Arria 10 netlist project with the implementation of impl_1 on, linked to the
    // stand-in (started on a design with that run).
    bool OpenArria10(VivadoStandIn &vivado);

    InsertionRunWindow m_run;
    std::unique_ptr<Environment> m_env;
};

bool TestInsertionRunNetlist::OpenArria10(VivadoStandIn &vivado)
{
    if (!vivado.StartWithDesign(QStringLiteral("run impl_1 IS_IMPLEMENTATION 1\n"))) {
        qWarning() << vivado.Error();
        return false;
    }
    const bool opened = m_run.OpenCyclone10([](CfgDB &project) {
        project.SetFlow(0);
        CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
        link->Fpga()->SetFamily(QStringLiteral("Arria 10"));
        link->Fpga()->SetPart(QStringLiteral("10AX048H2F34E2SG"));
        link->Downstream()->SetLinkType(1);
        link->Downstream()->SetMgtType(QStringLiteral("GX"));
        link->Downstream()->SetEnableMGT(0, true);
        CfgDBImplementation *implementation = project.CoreInsertion()->RunInsertion()->Implementation();
        implementation->SetEnable(true);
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
    QCOMPARE(m_run.CacheListing().filter("vdr_top.xml").size(), 1);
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

QTEST_MAIN(TestInsertionRunNetlist)
#include "tst_InsertionRunNetlist.moc"
