// The Vivado memories as catalog IP in the private-Vivado stand-in's project: what is created with
// which configuration, the failures of each memory, and the reuse of a cached memory netlist.

#include "PrivateVivado.h"
#include "foundation/app/ProductInfo.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/vivado/cache/IPCacheXil.h"
#include "insertion/vivado/memories/IPGenMemoriesXil.h"
#include "insertion/vivado/memories/VivadoMemoryIp.h"
#include "support/StepRecorder.h"

#include <QTemporaryDir>
#include <QtTest>

using PrivateVivado::Session;

class TestVivadoMemories : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createsEveryMemory();
    void depthAndRateDecideNamesAndWidths_data();
    void depthAndRateDecideNamesAndWidths();
    void failuresGiveTheMemorysCode_data();
    void failuresGiveTheMemorysCode();
    void reusesACachedNetlist();

private:
    // Parent of the session folders. Each session takes its own name below it, with the data tag
    // added for data-driven tests, so no row meets the project of another.
    QTemporaryDir m_dir;
};

void TestVivadoMemories::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(PrivateVivado::LoadDevices());
    // The recorders are queried by MemoriesStepId, so the ids must be laid out before a test runs
    // the step.
    LayOutStepIds(0, true);
}

// Depths 1024, 1024 and 2048 with a transceiver downstream link: two capture memories, two pointer
// FIFOs (each created once although three units ask), the ROM and the message RAM.
void TestVivadoMemories::createsEveryMemory()
{
    CfgDB project;
    PrivateVivado::MakeKintex7(project, {1024, 1024, 2048}, true);
    Session session(m_dir.filePath("every"));
    QCOMPARE(session.Start(), 0);
    QVERIFY(session.OpenProject("xc7k325tffg900-2"));
    StepRecorder recorder;
    IPGenMemoriesXil step(&session.shell);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    // The null second argument gives the step no cache, so every memory has to be created as an
    // IP.
    step.SetConfiguration(&project, nullptr);
    step.SetOutputFolder(session.Work());
    QCOMPARE(step.Run(), 0u);

    // The list is sorted as text, which makes the check independent of creation order and puts 128
    // before 64. The FIFO names carry a sixteenth of the capture depth: 1024 gives 64 and 2048
    // gives 128.
    QCOMPARE(session.Ask("lsort [get_ips]").split(' '),
             QStringList({"vdr_ipir", "vdr_mem_cu_1024", "vdr_mem_cu_2048", "vdr_pointer_fifo_128", "vdr_pointer_fifo_64",
                          "vdr_rx_msg_ram"}));
    // Reads one property back through the shell. The answer is text, so numbers and booleans are
    // compared as strings.
    const auto property = [&](const char *key, const char *ip) {
        return session.Ask(QStringLiteral("get_property CONFIG.%1 [get_ips %2]").arg(key, ip));
    };
    // The capture memory: port A 16 bits deep as the FIFO, port B 64 bits above 6.6 Gb/s,
    // registered; the message RAM 256 x 16 without output register.
    QCOMPARE(property("Write_Depth_A", "vdr_mem_cu_2048"), QStringLiteral("2048"));
    QCOMPARE(property("Read_Width_B", "vdr_mem_cu_1024"), QStringLiteral("64"));
    QCOMPARE(property("Register_PortB_Output_of_Memory_Primitives", "vdr_mem_cu_1024"), QStringLiteral("true"));
    QCOMPARE(property("Use_REGCEB_Pin", "vdr_rx_msg_ram"), QStringLiteral("false"));
    QCOMPARE(property("Read_Width_B", "vdr_rx_msg_ram"), QStringLiteral("16"));
    QCOMPARE(property("Write_Depth_A", "vdr_rx_msg_ram"), QStringLiteral("256"));
    // The pointer FIFO of depth 64 is 19 bits wide, in and out.
    QCOMPARE(property("Output_Data_Width", "vdr_pointer_fifo_64"), QStringLiteral("19"));
    QCOMPARE(property("Output_Depth", "vdr_pointer_fifo_128"), QStringLiteral("128"));
    QCOMPARE(property("Fifo_Implementation", "vdr_pointer_fifo_64"), QStringLiteral("Independent_Clocks_Block_RAM"));
    // The ROM: 128 bytes for three units, filled from the content file beside the sources.
    QCOMPARE(property("depth", "vdr_ipir"), QStringLiteral("128"));
    QCOMPARE(property("memory_type", "vdr_ipir"), QStringLiteral("rom"));
    const QString coe = session.Work() + "/src/ipir.coe";
    QCOMPARE(property("coefficient_file", "vdr_ipir"), coe);
    // The newlines on both sides make sure the radix stands on a line of its own. Radix 2 means
    // that the content is written in binary digits.
    QVERIFY(TestFiles::Read(coe).contains("\nmemory_initialization_radix=2;\n"));

    // Six IPs are created but only three value reports are expected between busy and done, so
    // progress does not advance once per IP.
    QCOMPARE(recorder.Modes(uint(MemoriesStepId.load())),
             QList<int>({IpInsertBase::ProgressBusy, IpInsertBase::ProgressValue, IpInsertBase::ProgressValue,
                         IpInsertBase::ProgressValue, IpInsertBase::ProgressDone}));
    // A successful run without cached netlists writes no message; a reused netlist does, as
    // reusesACachedNetlist checks.
    QVERIFY(recorder.lines.isEmpty());
}

void TestVivadoMemories::depthAndRateDecideNamesAndWidths_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<qint64>("lineRate");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<QString>("fifo");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("fifoWidth");
    // A depth that is no multiple of 16 is rounded down for the FIFO: 1000 / 16 = 62.5 gives 62.
    // Its data width is then 18 bits, against 19 for depth 64.
    QTest::newRow("depth 1000") << 1000 << Q_INT64_C(10312500000) << "vdr_mem_cu_1000" << "vdr_pointer_fifo_62" << "64" << "18";
    // This row and the next pin the limit from both sides: exactly 6600000000 b/s still gives a
    // 32-bit port B, and 6600000001 gives 64 bits.
    QTest::newRow("6.6 Gb/s") << 1024 << Q_INT64_C(6600000000) << "vdr_mem_cu_1024" << "vdr_pointer_fifo_64" << "32" << "19";
    QTest::newRow("one b/s more") << 1024 << Q_INT64_C(6600000001) << "vdr_mem_cu_1024" << "vdr_pointer_fifo_64" << "64" << "19";
}

void TestVivadoMemories::depthAndRateDecideNamesAndWidths()
{
    QFETCH(int, depth);
    QFETCH(qint64, lineRate);
    QFETCH(QString, memory);
    QFETCH(QString, fifo);
    QFETCH(QString, width);
    QFETCH(QString, fifoWidth);
    CfgDB project;
    // No third argument here, unlike in createsEveryMemory, and so no message RAM in the expected
    // list.
    PrivateVivado::MakeKintex7(project, {depth});
    project.CoreInsertion()->LinkSettings()->RefClock()->SetLineRate(lineRate);
    // A slash in the tag makes a nested folder: "rate 6.6 Gb/s" is the folder "s" inside "rate 6.6
    // Gb".
    Session session(m_dir.filePath(QStringLiteral("rate %1").arg(QTest::currentDataTag())));
    QCOMPARE(session.Start(), 0);
    QVERIFY(session.OpenProject("xc7k325tffg900-2"));
    IPGenMemoriesXil step(&session.shell);
    step.SetConfiguration(&project, nullptr);
    step.SetOutputFolder(session.Work());
    QCOMPARE(step.Run(), 0u);
    QCOMPARE(session.Ask("lsort [get_ips]").split(' '), QStringList({"vdr_ipir", memory, fifo}));
    QCOMPARE(session.Ask(QStringLiteral("get_property CONFIG.Write_Width_B [get_ips %1]").arg(memory)), width);
    QCOMPARE(session.Ask(QStringLiteral("get_property CONFIG.Input_Data_Width [get_ips %1]").arg(fifo)), fifoWidth);
}

// The created column shows how far the step came: capture memory, pointer FIFO, ROM, then message
// RAM. The IP that failed stays in the project, and nothing after it is created. Both kinds of
// fault give the same code, which names the memory and not the cause.
void TestVivadoMemories::failuresGiveTheMemorysCode_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<bool>("noSources");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QStringList>("created");
    const QStringList none;
    QTest::newRow("capture memory .xci") << QByteArray("wrongxci vdr_mem_cu_1024") << false
                                         << IPGenMemoriesXil::CaptureMemoryFailed << QStringList({"vdr_mem_cu_1024"});
    QTest::newRow("capture memory read-back") << QByteArray("noreadback vdr_mem_cu_1024") << false
                                              << IPGenMemoriesXil::CaptureMemoryFailed << QStringList({"vdr_mem_cu_1024"});
    QTest::newRow("pointer FIFO .xci") << QByteArray("wrongxci vdr_pointer_fifo_64") << false
                                       << IPGenMemoriesXil::PointerFifoFailed
                                       << QStringList({"vdr_mem_cu_1024", "vdr_pointer_fifo_64"});
    QTest::newRow("pointer FIFO read-back") << QByteArray("noreadback vdr_pointer_fifo_64") << false
                                            << IPGenMemoriesXil::PointerFifoFailed
                                            << QStringList({"vdr_mem_cu_1024", "vdr_pointer_fifo_64"});
    // The ROM is created third, but its name sorts first in the list.
    QTest::newRow("ROM .xci") << QByteArray("wrongxci vdr_ipir") << false << IPGenMemoriesXil::IdRomFailed
                              << QStringList({"vdr_ipir", "vdr_mem_cu_1024", "vdr_pointer_fifo_64"});
    QTest::newRow("ROM read-back") << QByteArray("noreadback vdr_ipir") << false << IPGenMemoriesXil::IdRomFailed
                                   << QStringList({"vdr_ipir", "vdr_mem_cu_1024", "vdr_pointer_fifo_64"});
    QTest::newRow("message RAM read-back") << QByteArray("noreadback vdr_rx_msg_ram") << false
                                           << IPGenMemoriesXil::RxMsgRamFailed
                                           << QStringList({"vdr_ipir", "vdr_mem_cu_1024", "vdr_pointer_fifo_64", "vdr_rx_msg_ram"});
    // A ROM content file that cannot be written fails the ROM before any ROM IP names it.
    QTest::newRow("content file not writable") << QByteArray() << true << IPGenMemoriesXil::RomFileFailed
                                               << QStringList({"vdr_mem_cu_1024", "vdr_pointer_fifo_64"});
}

void TestVivadoMemories::failuresGiveTheMemorysCode()
{
    QFETCH(QByteArray, fault);
    QFETCH(bool, noSources);
    QFETCH(quint32, code);
    QFETCH(QStringList, created);
    CfgDB project;
    // The third argument brings in the message RAM, which its own row needs in order to fail.
    PrivateVivado::MakeKintex7(project, {1024}, true);
    Session session(m_dir.filePath(QStringLiteral("fault %1").arg(QTest::currentDataTag())));
    // A process gets its environment at launch, so the fault must be set before the shell starts.
    session.env.Set("VELDRIX_STANDIN_IP", fault);
    QCOMPARE(session.Start(), 0);
    QVERIFY(session.OpenProject("xc7k325tffg900-2"));
    // The content file belongs in this folder, so without it the file cannot be written.
    if (noSources)
        QVERIFY(QDir(session.Work() + "/src").removeRecursively());
    StepRecorder recorder;
    IPGenMemoriesXil step(&session.shell);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project, nullptr);
    step.SetOutputFolder(session.Work());
    QCOMPARE(step.Run(), code);
    QVERIFY(recorder.LastStatus(uint(MemoriesStepId.load())).startsWith("Error ("));
    // The shell still answers after a failed step, so the project can be listed.
    QCOMPARE(session.Ask("lsort [get_ips]").split(' '), created);
}

// A memory netlist in the part's cache folder is added to the project in place of the IP, and its
// access is stamped.
void TestVivadoMemories::reusesACachedNetlist()
{
    CfgDB project;
    PrivateVivado::MakeKintex7(project, {1024});
    Session session(m_dir.filePath("reuse"));
    QCOMPARE(session.Start(), 0);
    QVERIFY(session.OpenProject("xc7k325tffg900-2"));
    // The configuration, tool version and core sources are set before the paths are prepared, and
    // the part folder is asked for only after that.
    IPCacheXil cache(&session.shell);
    cache.SetConfiguration(project.ProbesDictionary(), project.CoreInsertion());
    cache.SetCacheFolder(QLatin1String(ProductInfo::VendorEdition), "2019.2");
    cache.SetCoreSources(QStringLiteral("sources-a"));
    cache.PreparePaths(false);
    const QString netlist = cache.PartFolder() + "/rams/local/vdr_mem_cu_1024.edn";
    QVERIFY(QDir().mkpath(cache.PartFolder() + "/rams/local"));
    QVERIFY(TestFiles::Write(netlist, "(edif vdr_mem_cu_1024)"));

    StepRecorder recorder;
    IPGenMemoriesXil step(&session.shell);
    IpInsertBase::ConnectToProgress(&step, &recorder, &recorder);
    step.SetConfiguration(&project, &cache);
    step.SetOutputFolder(session.Work());
    // The stamp must carry the same core sources and parameters as the request, or the netlist
    // counts as made for something else and is passed over. The port width comes from the step, so
    // the step has to be configured first.
    IPCacheFileInfo::StampCreation(netlist, cache.CoreSources(),
                                   VivadoMemoryIp::CaptureMemory(1024, step.PortBWidth()).Parameters());
    // Collects the capture depths already served. The misses below must leave it unchanged.
    QList<int> done;
    QVERIFY(step.ReuseCaptureMemory(1024, &done));
    QCOMPARE(done, QList<int>({1024}));
    QCOMPARE(recorder.Texts(), QStringList({"Reused vdr_mem_cu_1024 RAM from cache."}));
    // The information is loaded afresh from beside the netlist, which proves that the access stamp
    // was stored.
    QVERIFY(IPCacheFileInfo::Load(netlist).Access().valid);
    // Nothing cached for the pointer FIFO or the message RAM: nothing is added.
    QVERIFY(!step.ReusePointerFifo(64, &done));
    QVERIFY(!step.ReuseRxMsgRam());
    QCOMPARE(done, QList<int>({1024}));
    // The cache root is found by the edition and not below m_dir, so it is removed here explicitly
    // and a later run starts without this netlist.
    QDir(IPCache::EditionRoot(QLatin1String(ProductInfo::VendorEdition))).removeRecursively();
}

QTEST_GUILESS_MAIN(TestVivadoMemories)
#include "tst_VivadoMemories.moc"
