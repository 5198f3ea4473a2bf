// Memory generation for both Quartus editions from the shipped templates: which memories are
// written with which sizes, the progress it reports, and that a failing memory or ROM content
// file ends the step with its code.

#include "InsertionTestProject.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaDbFilePath.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/base/QuartusVersion.h"
#include "insertion/memories/IPGenMemoriesAltQPro.h"
#include "insertion/memories/IPGenMemoriesAltQStd.h"
#include "support/QuartusStandIns.h"
#include "support/StepRecorder.h"
#include "support/TestFiles.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace QuartusStandIns;

class TestMemoryGeneration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void memoriesOfTheProject_data();
    void memoriesOfTheProject();
    void failuresEndTheStep_data();
    void failuresEndTheStep();

private:
    // Returns the step's own code, or 1 when the tool version cannot be read. No row expects 1, so
    // that case fails the caller's comparison.
    quint32 Generate(bool pro, int linkType, const QList<int> &depths, const std::function<void()> &before = {});
    QString Param(const QString &qsys, const QString &name) const;

    QTemporaryDir m_dir;
    Environment *m_env = nullptr;
    StepRecorder *m_recorder = nullptr;
    std::unique_ptr<CfgDB> m_project;
    std::unique_ptr<IPGenMemoriesAlt> m_step;
    QString m_work;
};

void TestMemoryGeneration::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Has to come before any project gets its FPGA, because a project keeps no part that the
    // device database does not know.
    QCOMPARE(FpgaDb::Instance()->Load(FpgaDbFilePath()), 0u);
    SetToolFolder(Bin64());
    LayOutStepIds(1, false);
}

void TestMemoryGeneration::init()
{
    static int run = 0;
    // Gives work1, work2 and so on, one folder per row. Leftovers from another row would show up
    // in the compared file list, and QFile::copy does not replace an existing file.
    m_work = m_dir.filePath(QStringLiteral("work%1").arg(++run));
    m_env = new Environment;
    m_recorder = new StepRecorder;
}

void TestMemoryGeneration::cleanup()
{
    // The step was given plain pointers to the project and the recorder, so it goes before both.
    m_step.reset();
    m_project.reset();
    delete m_recorder;
    delete m_env;
}

quint32 TestMemoryGeneration::Generate(bool pro, int linkType, const QList<int> &depths, const std::function<void()> &before)
{
    m_env->Set("VELDRIX_STANDIN_EDITION", pro ? "Pro" : "Standard");
    QString version;
    if (QuartusVersion(version, true) != 0)
        return 1;

    m_project = std::make_unique<CfgDB>();
    InsertionTestProject::MakeValid(*m_project, m_work);
    CfgDBLinkSettings *link = m_project->CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(QStringLiteral("Cyclone 10"));
    link->Fpga()->SetPart(QStringLiteral("10CX220YF780E5G"));
    link->Downstream()->SetLinkType(linkType);
    CfgDBCaptureUnits *units = m_project->CoreInsertion()->CaptureUnits();
    // Starts from no units, so that the project has exactly the depths asked for, repeats
    // included.
    units->RemoveAllCaptureUnits();
    for (int depth : depths) {
        units->AddCaptureUnit(true);
        units->CaptureUnit(units->NrOfCaptureUnits() - 1)->SetFifoDepth(depth);
    }

    // The templates as debug-core generation unpacks them.
    const QString family = m_work + QStringLiteral("/src/") + QuartusFamilyCode(*link->Fpga());
    const QString shipped = QStringLiteral(VEL_SOURCE_DIR "/resources/hdl/ip/") +
                            (pro ? QStringLiteral("pro/c10") : QStringLiteral("standard"));
    QDir().mkpath(family);
    for (const QString &name : QDir(shipped).entryList(QDir::Files))
        QFile::copy(shipped + '/' + name, family + '/' + name);

    if (pro)
        m_step = std::make_unique<IPGenMemoriesAltQPro>();
    else
        m_step = std::make_unique<IPGenMemoriesAltQStd>();
    IpInsertBase::ConnectToProgress(m_step.get(), m_recorder, m_recorder);
    m_step->SetConfiguration(m_project.get(), nullptr);
    m_step->SetOutputFolder(m_work);
    if (before)
        before();
    const quint32 rc = m_step->Run();
    // Delivers what the run left in the event queue, so that queued reports reach the recorder
    // before the caller reads it.
    QCoreApplication::sendPostedEvents();
    return rc;
}

// Returns the value of the first parameter element with this name. The two texts in angle brackets
// tell a file that does not parse from a name that is not in it, so a failed comparison shows
// which of the two happened.
QString TestMemoryGeneration::Param(const QString &qsys, const QString &name) const
{
    QDomDocument document;
    if (!document.setContent(TestFiles::Read(m_work + "/src/" + qsys)))
        return QStringLiteral("<not read>");
    const QDomNodeList parameters = document.elementsByTagName(QStringLiteral("parameter"));
    for (int i = 0; i < parameters.size(); ++i) {
        const QDomElement e = parameters.at(i).toElement();
        if (e.attribute(QStringLiteral("name")) == name)
            return e.attribute(QStringLiteral("value"));
    }
    return QStringLiteral("<missing>");
}

void TestMemoryGeneration::memoriesOfTheProject_data()
{
    QTest::addColumn<bool>("pro");
    QTest::addColumn<int>("linkType");
    // Compared in order, so the list follows the tree's keys sorted as text: c10/ before vdr_, and
    // 128 before 64.
    QTest::addColumn<QStringList>("written");
    // The values are equal shares of 100, rounded down: three parts give 33 and 66, four give 25,
    // 50 and 75. The end shows as a mode, not as a value of 100.
    QTest::addColumn<QList<qint64>>("values");
    QTest::newRow("standard, i2c")
        << false << 0
        << QStringList{"vdr_ipir.mif", "vdr_ipir.qsys", "vdr_mem_cu_1024.qsys", "vdr_mem_cu_2048.qsys",
                       "vdr_pointer_fifo_128.qsys", "vdr_pointer_fifo_64.qsys"}
        << QList<qint64>{33, 66};
    // The message RAM counts as a fourth part of the progress here, yet the files are those of the
    // i2c row.
    QTest::newRow("standard, transceiver link: nothing for the message RAM")
        << false << 1
        << QStringList{"vdr_ipir.mif", "vdr_ipir.qsys", "vdr_mem_cu_1024.qsys", "vdr_mem_cu_2048.qsys",
                       "vdr_pointer_fifo_128.qsys", "vdr_pointer_fifo_64.qsys"}
        << QList<qint64>{25, 50, 75};
    QTest::newRow("pro, transceiver link")
        << true << 1
        << QStringList{"c10/vdr_ipir.tcl", "c10/vdr_mem_cu_1024.tcl", "c10/vdr_mem_cu_2048.tcl",
                       "c10/vdr_pointer_fifo_128.tcl", "c10/vdr_pointer_fifo_64.tcl", "c10/vdr_rx_msg_ram.tcl",
                       "vdr_ipir.mif"}
        << QList<qint64>{25, 50, 75};
}

void TestMemoryGeneration::memoriesOfTheProject()
{
    QFETCH(bool, pro);
    QFETCH(int, linkType);
    QFETCH(QStringList, written);
    QFETCH(QList<qint64>, values);

    // Two units share the depth 1024, but the expected list has a single memory file for it.
    QCOMPARE(Generate(pro, linkType, {1024, 1024, 2048}), 0u);
    QStringList files;
    const auto tree = TestFiles::Tree(m_work + "/src");
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        // The copied templates lie in the same tree as the results and have to be left out. Under
        // c10, vdr_pointer_fifo_x.tcl is dropped for its _x while vdr_pointer_fifo_64.tcl stays.
        if (it.value() != "<not a file>" && !it.key().contains("_x.") && !it.key().startsWith("aa10/") &&
            !(it.key().startsWith("c10/") && !it.key().endsWith(".tcl")) && it.key() != "c10/vdr_rx_msg_ram_x.tcl")
            files << it.key();
    }
    files.removeAll("c10/vdr_rx_msg_ram.qsys");
    QCOMPARE(files, written);

    const uint id = uint(MemoriesStepId.load());
    QList<qint64> reported;
    for (const StepRecorder::Progress &p : m_recorder->progress) {
        if (p.item == id && p.mode == IpInsertBase::ProgressValue)
            reported << p.param1;
    }
    QCOMPARE(reported, values);
    QCOMPARE(m_recorder->Modes(id).first(), int(IpInsertBase::ProgressBusy));
    QCOMPARE(m_recorder->Modes(id).last(), int(IpInsertBase::ProgressDone));
    QVERIFY(m_recorder->LastStatus(id).startsWith("Done"));

    const QString mif = m_work + "/src/vdr_ipir.mif";
    if (!pro) {
        QCOMPARE(Param("vdr_mem_cu_1024.qsys", "GUI_MEMSIZE_WORDS"), QString("1024"));
        QCOMPARE(Param("vdr_mem_cu_2048.qsys", "GUI_MEMSIZE_WORDS"), QString("2048"));
        QCOMPARE(Param("vdr_mem_cu_2048.qsys", "GUI_QB_WIDTH"), QString("32"));
        QCOMPARE(Param("vdr_pointer_fifo_64.qsys", "GUI_Depth"), QString("64"));
        QCOMPARE(Param("vdr_pointer_fifo_64.qsys", "GUI_Width"), QString("19"));
        QCOMPARE(Param("vdr_pointer_fifo_128.qsys", "GUI_Width"), QString("20"));
        QCOMPARE(Param("vdr_ipir.qsys", "GUI_MIFfilename"), mif);
        QCOMPARE(Param("vdr_ipir.qsys", "GUI_NUMWORDS_A"), QString("128"));
    } else {
        const QString c10 = m_work + "/src/c10";
        const QByteArray fifo = TestFiles::Read(c10 + "/vdr_pointer_fifo_128.tcl");
        QVERIFY(fifo.contains("{GUI_Depth} {128}"));
        QVERIFY(fifo.contains("{GUI_Width} {20}"));
        QVERIFY(fifo.contains("DEVICE {10CX220YF780E5G}"));
        // Each depth saves a variant of its own name, the component its wrapper instantiates: with
        // one fixed name the second depth overwrote the first.
        QVERIFY(fifo.contains("create_system vdr_pointer_fifo_128\n"));
        // The closing brace is part of the match, so the path has to end right after .ip.
        QVERIFY(fifo.contains(c10.toUtf8() + "/vdr_pointer_fifo_128.ip}"));
        QVERIFY(TestFiles::Read(c10 + "/vdr_pointer_fifo_64.tcl").contains(c10.toUtf8() + "/vdr_pointer_fifo_64.ip}"));
        QVERIFY(TestFiles::Read(c10 + "/vdr_mem_cu_1024.tcl").contains(c10.toUtf8() + "/vdr_mem_cu_1024.ip}"));
        QVERIFY(TestFiles::Read(c10 + "/vdr_mem_cu_2048.tcl").contains(c10.toUtf8() + "/vdr_mem_cu_2048.ip}"));
        QVERIFY(TestFiles::Read(c10 + "/vdr_ipir.tcl").contains(mif.toUtf8()));
        for (const QString &f : written) {
            if (f.endsWith(".tcl"))
                QVERIFY2(!TestFiles::Read(m_work + "/src/" + f).contains("<"), qPrintable(f)); // every tag filled
        }
    }
}

void TestMemoryGeneration::failuresEndTheStep_data()
{
    QTest::addColumn<bool>("pro");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<quint32>("code");
    // Files that come after the failing one and so must not exist. Together the rows fix the
    // order: capture memories by rising depth, pointer FIFOs, MIF, vdr_ipir. The message RAM row
    // has nothing to list.
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("logged"); // a file not written says why; the run logs the code
    // The messages below keep %1 for the work folder, since Qt Test calls this function before
    // init picks the row's folder. The + binds tighter than <<, so message and ending land in one
    // column.
    const QString folder = QStringLiteral(": Is a directory.");
    QTest::newRow("standard, unwritable mif") << false << "mif" << 0x80030410u << QStringList{"vdr_ipir.qsys"}
                                              << "Cannot write %1/src/vdr_ipir.mif" + folder;
    QTest::newRow("pro, unwritable mif") << true << "mif" << 0x80030410u << QStringList{"c10/vdr_ipir.tcl"}
                                         << "Cannot write %1/src/vdr_ipir.mif" + folder;
    QTest::newRow("standard, no memory template")
        << false << "aa10/vdr_mem_cu_x.qsys" << 0x8003042fu << QStringList{"vdr_pointer_fifo_64.qsys"} << "";
    QTest::newRow("standard, template not XML") << false << "aa10/vdr_pointer_fifo_x.qsys" << 0x80030432u
                                                << QStringList{"vdr_ipir.qsys"} << "";
    QTest::newRow("pro, no pointer template") << true << "c10/vdr_pointer_fifo_x.tcl" << 0x80030457u
                                              << QStringList{"c10/vdr_ipir.tcl"} << "";
    QTest::newRow("pro, no message RAM template") << true << "c10/vdr_rx_msg_ram_x.tcl" << 0x80030464u
                                                  << QStringList{} << "";
    QTest::newRow("pro, memory not writable") << true << "c10/vdr_mem_cu_1024.tcl" << 0x80030456u
                                              << QStringList{"c10/vdr_mem_cu_2048.tcl"}
                                              << "Cannot write %1/src/c10/vdr_mem_cu_1024.tcl" + folder;
}

void TestMemoryGeneration::failuresEndTheStep()
{
    QFETCH(bool, pro);
    QFETCH(QString, fault);
    QFETCH(quint32, code);
    QFETCH(QStringList, absent);
    QFETCH(QString, logged);
    const auto spoil = [&] {
        const QString path = m_work + "/src/" + (fault == "mif" ? "vdr_ipir.mif" : fault);
        // Opening a folder for writing fails for every user, while a missing write permission
        // would not stop an administrator. The qsys pointer template is cut off inside a tag, so
        // it exists but does not parse. Other faults remove the file, among them the Pro pointer
        // template, whose name ends in .tcl.
        if (fault == "mif" || fault.endsWith("vdr_mem_cu_1024.tcl"))
            QDir().mkpath(path); // a folder where the file goes
        else if (fault.contains("pointer_fifo_x.qsys"))
            TestFiles::Write(path, "<system><module");
        else
            QFile::remove(path);
    };
    // Link type 1 brings in the message RAM, without which the row that removes its template could
    // not fail.
    QCOMPARE(Generate(pro, 1, {1024, 2048}, spoil), code);
    const uint id = uint(MemoriesStepId.load());
    QVERIFY(m_recorder->LastStatus(id).startsWith("Error"));
    QVERIFY(!m_recorder->Modes(id).contains(IpInsertBase::ProgressDone));
    // Compares the whole log, so an unexpected extra line fails the row as well.
    QCOMPARE(m_recorder->Texts(), logged.isEmpty() ? QStringList() : QStringList{logged.arg(m_work)});
    for (const QString &f : absent)
        QVERIFY2(!QFile::exists(m_work + "/src/" + f), qPrintable(f));
}

QTEST_GUILESS_MAIN(TestMemoryGeneration)
#include "tst_MemoryGeneration.moc"
