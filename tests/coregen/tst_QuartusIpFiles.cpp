// The IP files of the Quartus editions: the Standard systems added as they are, and the Pro IP
// variants made by qsys-script and qsys-generate (stand-ins) in a pool of at most QsysMaxThreads
// processes.

#include "coregen/IPGenVhdlAltQPro.h"
#include "coregen/IPGenVhdlAltQStd.h"
#include "insertion/base/TclFile.h"
#include "project/CfgDB.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBRunInsertion.h"
#include "support/QuartusStandIns.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>

namespace {

struct Bench
{
    QTemporaryDir dir;
    CfgDB project;
    TclFile script;
    QString ini = dir.filePath("DbgCfg.ini");
    QString folder = dir.filePath("run/src/c10");
    QString log = dir.filePath("standins.log");
    QStringList lines; // the step's log lines
    QuartusStandIns::Environment env;

    Bench()
    {
        QDir().mkpath(folder);
        script.Open(dir.filePath("project.tcl"));
        project.CoreInsertion()->RunInsertion()->SetEdaToolPath(QuartusStandIns::Bin64());
        env.Set("VELDRIX_STANDIN_LOG", log.toUtf8());
        env.Set("VELDRIX_STANDIN_SLOW_MS", "150");
    }
    template <class Step>
    void Bind(Step &step)
    {
        step.SetConfiguration(&project);
        QObject::connect(&step, &IpInsertBase::Log, [this](const QString &text) { lines << text; });
    }
    void AddFiles(const QStringList &names)
    {
        for (const QString &n : names)
            TestFiles::Write(folder + "/" + n, "# " + n.toUtf8() + "\n");
    }
    QString ScriptText()
    {
        script.Close();
        return QString::fromUtf8(TestFiles::Read(dir.filePath("project.tcl")));
    }
};

// The most stand-ins of the tool that ran at the same time, from their start and end lines.
int MostAtOnce(const QList<QuartusStandIns::Call> &calls, const QString &tool)
{
    QList<QPair<qint64, int>> events; // time, +1 start / -1 end (an end sorts before a start of the same ms)
    for (const QuartusStandIns::Call &c : calls) {
        if (c.tool == tool)
            events.append({c.ms, c.event == QLatin1String("start") ? 1 : -1});
    }
    std::sort(events.begin(), events.end());
    int now = 0;
    int most = 0;
    for (const auto &e : events) {
        now += e.second;
        most = qMax(most, now);
    }
    return most;
}

} // namespace

class TestQuartusIpFiles : public QObject
{
    Q_OBJECT

private slots:
    void standardSystemFiles();
    void maxThreads_data();
    void maxThreads();
    void proPoolRunsAtMostMaxThreads();
    void proScriptWithoutIpFails_data();
    void proScriptWithoutIpFails();
    void proToolThatCannotStart();
};

// Quartus Standard: every system file but the templates, then one empty line.
void TestQuartusIpFiles::standardSystemFiles()
{
    Bench b;
    IPGenVhdlAltQStd step(&b.script, b.ini);
    b.Bind(step);
    const QStringList others{"io_bidir.qsys",    "vdr_refclk_div.qsys", "vdr_rx_msg_ram.qsys", "vdr_xcvr_atxpll.qsys",
                             "vdr_xcvr_rst.qsys", "vdr_xcvr_rx.qsys",   "vdr_xcvr_tx.qsys",    "vdr_mem_cu_1024.qsys"};
    b.AddFiles(QStringList{"vdr_ipir_x.qsys", "vdr_mem_cu_x.qsys", "vdr_pointer_fifo_x.qsys", "notes.txt"} + others);
    QCOMPARE(step.AddIpFilesToProject(b.folder), quint32(0));
    QStringList expected;
    QStringList sorted = others;
    sorted.sort();
    for (const QString &n : sorted)
        expected << QStringLiteral("set_global_assignment -name QSYS_FILE \"%1/%2\"").arg(b.folder, n);
    QCOMPARE(b.ScriptText(), expected.join('\n') + "\n\n");
}

void TestQuartusIpFiles::maxThreads_data()
{
    QTest::addColumn<QByteArray>("ini"); // null: no file
    QTest::addColumn<int>("threads");    // 0: the machine's default
    QTest::newRow("no file") << QByteArray() << 0;
    QTest::newRow("MaxThreads = 4") << QByteArray("MaxThreads = 4\n") << 4;
    QTest::newRow("later line wins") << QByteArray("MaxThreads = 2\r\nMaxThreads = 6\r\n") << 6;
    QTest::newRow("key and number only") << QByteArray("MaxThreads 4\n") << 0;
    QTest::newRow("0 counts as 1") << QByteArray("MaxThreads = 0\n") << 1;
    QTest::newRow("a word counts as 1") << QByteArray("MaxThreads = many\n") << 1;
    QTest::newRow("lower-case key") << QByteArray("maxthreads = 3\n") << 0;
}

void TestQuartusIpFiles::maxThreads()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, threads);
    QTemporaryDir dir;
    if (!ini.isNull())
        TestFiles::Write(dir.filePath("DbgCfg.ini"), ini);
    const int expected = threads != 0 ? threads : qMax(1, QThread::idealThreadCount() - 1);
    QCOMPARE(QsysMaxThreads(dir.filePath("DbgCfg.ini")), expected);
}

// Six scripts with MaxThreads = 4: never five stand-ins at once; every script makes its IP
// variant; only the memory IP is generated and joins the project as IP files.
void TestQuartusIpFiles::proPoolRunsAtMostMaxThreads()
{
    Bench b;
    TestFiles::Write(b.ini, "MaxThreads = 4\n");
    b.env.Set("VELDRIX_STANDIN_QSYS_SCRIPT", "slow");
    IPGenVhdlAltQPro step(&b.script, b.ini);
    b.Bind(step);
    step.SetTimeouts(0, 5);
    const QStringList scripts{"vdr_ipir.tcl", "vdr_mem_cu_1024.tcl", "vdr_pointer_fifo_64.tcl",
                              "vdr_refclk_div.tcl", "vdr_rx_msg_ram.tcl", "vdr_xcvr_tx.tcl"};
    b.AddFiles(scripts + QStringList{"vdr_ipir_x.tcl", "vdr_xcvr_tx_x.tcl"});
    QCOMPARE(step.AddIpFilesToProject(b.folder), quint32(0));
    QVERIFY2(b.lines.isEmpty(), qPrintable(b.lines.join('\n')));

    const QList<QuartusStandIns::Call> calls = QuartusStandIns::ReadLog(b.log);
    const QList<QuartusStandIns::Call> starts = QuartusStandIns::Starts(calls, "qsys-script");
    QCOMPARE(starts.size(), 6);
    // Never more than the pool's four; on a loaded machine a slow script may end before the
    // fourth starts, so four at once is not promised, only that the pool runs scripts side by side.
    const int most = MostAtOnce(calls, "qsys-script");
    QVERIFY2(most >= 2 && most <= 4, qPrintable(QString::number(most)));
    for (const QuartusStandIns::Call &c : starts) {
        QCOMPARE(c.cwd, b.folder);
        QVERIFY(c.args.at(0).startsWith("--script=" + b.folder + "/"));
        QVERIFY(!c.args.at(0).contains("_x.tcl"));
    }
    QStringList generated;
    for (const QuartusStandIns::Call &c : QuartusStandIns::Starts(calls, "qsys-generate")) {
        QCOMPARE(c.args.at(1), QStringLiteral("--synthesis"));
        generated << QFileInfo(c.args.at(0)).fileName();
    }
    generated.sort();
    const QStringList memories{"vdr_ipir.ip", "vdr_mem_cu_1024.ip", "vdr_pointer_fifo_64.ip", "vdr_rx_msg_ram.ip"};
    QCOMPARE(generated, memories);
    QVERIFY(QFileInfo(b.folder + "/vdr_mem_cu_1024/synth").isDir());
    QVERIFY(TestFiles::Read(b.folder + "/vdr_xcvr_tx.tcl.stdout").contains("vdr_xcvr_tx.tcl done"));
    QVERIFY(QFile::exists(b.folder + "/vdr_xcvr_tx.tcl.stderr"));
    QStringList expected;
    for (const QString &ip : memories)
        expected << QStringLiteral("set_global_assignment -name IP_FILE \"%1/%2\"").arg(b.folder, ip);
    QCOMPARE(b.ScriptText(), expected.join('\n') + "\n\n");
}

void TestQuartusIpFiles::proScriptWithoutIpFails_data()
{
    QTest::addColumn<QByteArray>("qsysSwitch");
    QTest::newRow("no IP variant") << QByteArray("noip");
    QTest::newRow("tool fails") << QByteArray("exit1");
}

// A script that fails or leaves no IP variant fails the step, named in the log; nothing is
// generated or added to the project.
void TestQuartusIpFiles::proScriptWithoutIpFails()
{
    QFETCH(QByteArray, qsysSwitch);
    Bench b;
    b.env.Set("VELDRIX_STANDIN_QSYS_SCRIPT", qsysSwitch);
    IPGenVhdlAltQPro step(&b.script, b.ini);
    b.Bind(step);
    step.SetTimeouts(0, 5);
    b.AddFiles({"vdr_ipir.tcl", "vdr_mem_cu_1024.tcl", "vdr_ipir.qsf", "vdr_ipir.qpf"});
    QCOMPARE(step.AddIpFilesToProject(b.folder), IPGenVhdlAltQPro::IpFileMissing);
    QCOMPARE(b.lines.size(), 2);
    QVERIFY2(b.lines.at(0).contains("vdr_ipir.tcl, vdr_mem_cu_1024.tcl"), qPrintable(b.lines.at(0)));
    QCOMPARE(b.lines.at(1), QStringLiteral("Failed to generate Quartus IP file.\nMessage id : 0x80030468"));
    if (qsysSwitch == "noip")
        QVERIFY(!QFile::exists(b.folder + "/vdr_ipir.qsf") && !QFile::exists(b.folder + "/vdr_ipir.qpf"));
    QVERIFY(QuartusStandIns::Starts(QuartusStandIns::ReadLog(b.log), "qsys-generate").isEmpty());
    QCOMPARE(b.ScriptText(), QString());
}

// A tool that cannot be started: 0x8003045b at once, no process left, nothing added.
void TestQuartusIpFiles::proToolThatCannotStart()
{
    Bench b;
    TestFiles::Write(b.ini, "MaxThreads = 4\n");
    b.project.CoreInsertion()->RunInsertion()->SetEdaToolPath(b.dir.filePath("nowhere/bin64"));
    IPGenVhdlAltQPro step(&b.script, b.ini);
    b.Bind(step);
    b.AddFiles({"vdr_ipir.tcl", "vdr_mem_cu_1024.tcl", "vdr_xcvr_tx.tcl"});
    QCOMPARE(step.AddIpFilesToProject(b.folder), IPGenVhdlAltQPro::ToolStartFailed);
    QCOMPARE(b.lines.size(), 2);
    QVERIFY(b.lines.at(0).contains("qsys-script"));
    QCOMPARE(b.lines.at(1), QStringLiteral("Failed to start qsys-script tool.\nMessage id : 0x8003045b"));
    QVERIFY(step.findChildren<QProcess *>().isEmpty());
    QVERIFY(QuartusStandIns::ReadLog(b.log).isEmpty());
    QCOMPARE(b.ScriptText(), QString());
}

QTEST_GUILESS_MAIN(TestQuartusIpFiles)
#include "tst_QuartusIpFiles.moc"
