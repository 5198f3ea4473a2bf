/*
 * Exercises the wave configuration document: its text form, reading it back, loading it against a
 * signal database and storing it safely. A Fixture writes a small database, opens it and puts an
 * empty document over it; tests then fill the tree by hand or write a configuration file and read
 * it. ReadCfgFile only parses the file into the tree, while WavesCfgRead::LoadCfg also replays
 * recorded edits, matches the waves to the database and rewrites the file if something changed.
 * Stores may run on another thread, so tests call WaitCfgIoDone before they look at a file written
 * that way.
 */
#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/actions/SdfActionTree.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/SeparatorCfg.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/config/file/CfgXmlNode.h"
#include "viewer/config/file/WavesCfgRead.h"

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SdfFileRemote.h"
#include "sigdb/read/SignalDefinition.h"

#include "../../sigdb/MemoryFileService.h"
#include "support/CfgReadBack.h"
#include "support/SmallSdf.h"
#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"
#include "support/ThreadRun.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {

// The small database: bus 1, data 2, bits a 3 and b 4.
bool WriteSmallDatabase(const QString &path)
{
    // Samples run from 0 to 999, so a window of 0 to 999 covers the whole database.
    return SmallSdf::Write(path,
                           {SmallSdf::Row(0x01, 5, 0, 1), SmallSdf::Row(0x02, 6, 1, 0),
                            SmallSdf::Row(0x80, 7, 0, 1)},
                           {0, 3, 9}, 1000);
}

// A configuration document over the small database.
struct Fixture
{
    explicit Fixture(const QString &dir, const QString &name = QStringLiteral("x"))
        : sdfPath(dir + QLatin1Char('/') + name + QStringLiteral(".sdf")),
          cfgPath(dir + QLatin1Char('/') + name + QStringLiteral(".cfg"))
    {
        // A constructor cannot use QVERIFY to stop a test, so the result goes into ok, which the
        // tests check first. The file is opened only if writing it succeeded.
        ok = WriteSmallDatabase(sdfPath) && intf.Open(new SdfFileLocal(sdfPath)) == 0;
        // The document numbers its objects through this counter, which belongs to the fixture and
        // not to the document. ClearAll then makes the new document ready to display its rows.
        cfg.SetIdCounter(&counter);
        cfg.ClearAll(true);
    }
    // A store may still be running on the writer's thread. It has to end before the document and
    // the database interface under it are destroyed.
    ~Fixture() { cfg.WaitCfgIoDone(); }

    // Gives the wave the same shown name and database name; a test that needs a renamed signal
    // calls SetSdfName afterwards. The indent level follows from the parent, so a bit inside a bus
    // sits one level deeper than the bus. Tests use the returned pointer for further settings and
    // never delete it.
    WaveCfg *AddWave(CfgObject *parent, quint32 signalId, const QString &name, int width = 1)
    {
        auto *wave = new WaveCfg;
        wave->SetObjectType(CfgObject::Wave);
        wave->SetSignalId(signalId);
        wave->SetName(name);
        wave->SetSdfName(name);
        wave->SetWidth(width);
        parent->AppendChildren({wave}, true);
        wave->SetIndentLevel(parent->GetIndentLevel() + 1);
        return wave;
    }

    QString sdfPath;
    QString cfgPath;
    bool ok = false;
    int counter = 1;
    // Members are destroyed in reverse order: the document goes first, then the interface it
    // points to. Keep intf and counter declared before cfg.
    SdfIntf intf;
    WavesCfg cfg{&intf};
};

// Files held in memory behind the remote file service, readable and writable. Write call number
// failWrite (counted from 1 over all writes) fails half way, as on a remote disk that filled up;
// later writes go through again.
class MemoryDisk : public MemoryFileService
{
public:
    // 0 means that no write fails, because the count is raised before it is compared and so starts
    // at 1.
    int failWrite = 0;
    int writes = 0;

    VelRes open(const QString &name, QIODevice::OpenMode mode, int &handle) override
    {
        // Opening for writing empties the file at once, as truncation does on a real disk.
        // ReadWrite contains the WriteOnly bit and therefore empties it too.
        if (mode & QIODevice::WriteOnly)
            files[name].clear();
        const VelRes result = MemoryFileService::open(name, mode, handle);
        m_positions[handle] = 0;
        return result;
    }
    VelRes remove(const QString &name) override
    {
        files.remove(name);
        return VelRes();
    }
    VelRes read(int handle, char *data, qint64 &length) override
    {
        const QByteArray &bytes = files[handles.value(handle)];
        qint64 &position = m_positions[handle];
        // length is the wish on entry and the amount delivered on return. With 10 bytes in the
        // file, position 8 and a wish of 4, it becomes 2; at the end of the file it becomes 0.
        length = qMax<qint64>(0, qMin<qint64>(length, bytes.size() - position));
        memcpy(data, bytes.constData() + position, size_t(length));
        position += length;
        return VelRes();
    }
    VelRes write(int handle, const char *data, qint64 &length) override
    {
        // The failing call still appends the first half before it reports the error: of 100 bytes,
        // 50 reach the file. A caller that overwrote the only copy would be left with a cut file.
        const bool fail = ++writes == failWrite;
        if (fail)
            length /= 2;
        files[handles.value(handle)].append(data, int(length));
        return fail ? Failed(QStringLiteral("disk full")) : VelRes();
    }

private:
    QMap<int, qint64> m_positions;
};

// The tree as "type:name(signal)[children]" text, hidden waves after "|".
QString Shape(WavesCfg &cfg)
{
    // The lambda calls itself for the children, which is why it has a std::function type and
    // captures by reference. A bus holding one bit comes out as "W:bus(1)[W:a(3)]".
    std::function<QString(const CfgObject *)> one = [&](const CfgObject *object) {
        QString text = object->ObjectTypeText().left(1) + QLatin1Char(':') + object->GetName();
        if (auto *wave = qobject_cast<const WaveCfg *>(object))
            text += QStringLiteral("(%1)").arg(wave->GetSignalId());
        if (object->HasChildren()) {
            QStringList parts;
            for (const CfgObject *child : object->Children())
                parts << one(child);
            text += QLatin1Char('[') + parts.join(QLatin1Char(' ')) + QLatin1Char(']');
        }
        return text;
    };
    QStringList parts;
    for (const CfgObject *child : cfg.Children())
        parts << one(child);
    QString text = parts.join(QLatin1Char(' '));
    // A document with hidden waves only gives a text that starts with a blank, " | W:a(3)", and
    // the expected shapes are written that way.
    if (cfg.GetHiddenWaves()->Count() > 0) {
        QStringList hidden;
        for (const WaveCfg *wave : cfg.GetHiddenWaves()->Waves())
            hidden << one(wave);
        text += QStringLiteral(" | ") + hidden.join(QLatin1Char(' '));
    }
    return text;
}

} // namespace

// Qt Test runs initTestCase first, then the other slots in the order declared here. A slot ending
// in _data fills the table for the slot of the same name, which runs once per row. The rows of one
// table use the same fixture name and so overwrite the files of the row before.
class TestWavesCfg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writtenTextOfADocument_data();
    void writtenTextOfADocument();
    void aWholeDocumentSurvivesARoundTrip();
    void widthsSurviveARoundTrip_data();
    void widthsSurviveARoundTrip();
    void readingEdgeCases_data();
    void readingEdgeCases();
    void unreadableFilesLeaveTheDocumentAlone_data();
    void unreadableFilesLeaveTheDocumentAlone();
    void corruptFilesReadSafely_data();
    void corruptFilesReadSafely();
    void findWaveSearchesTheWholeTreeAndTheHiddenWaves();
    void hiddenWavesAndClearAll();
    void displayListsAndNeighbours();
    void loadReplacesRenamedAndAppendsMissingSignals();
    void loadPrunesDeletedSplitBitsAndKeepsAnUnchangedFile();
    void loadReplaysRecordedEditsWithTheirIds();
    void aFailedReplayKeepsItsRowsAndRecord();
    void damagedEditRecordsLeaveTheDatabaseReadable_data();
    void damagedEditRecordsLeaveTheDatabaseReadable();
    void filesLoadAndReadBackAsWritten_data();
    void filesLoadAndReadBackAsWritten();
    void listsWithoutAWaveAreRefusedAsTheWriterWouldWriteThem_data();
    void listsWithoutAWaveAreRefusedAsTheWriterWouldWriteThem();
    void aFailedStoreKeepsTheOldFile();
    void aFailedStoreSaysWhyAndKeepsTheOldFile_data();
    void aFailedStoreSaysWhyAndKeepsTheOldFile();
    void theLongestNameIsWrittenAndReplacedAgain();
    void aRemoteFileIsNeverRewrittenInPlace();
    void storesRacingEditsEndWithTheNewestSnapshot();

private:
    QTemporaryDir m_dir;
};

void TestWavesCfg::initTestCase()
{
    // Attribute order follows the hash seed; a fixed one makes the written texts comparable.
    qSetGlobalQHashSeed(0);
    QVERIFY(m_dir.isValid());
}

void TestWavesCfg::writtenTextOfADocument_data()
{
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("last");
    QTest::addColumn<QByteArray>("global");
    // Settings at their default are left out: with 1000 samples, a first sample of 0 and a last
    // one of 999 are not written. ShortSignalNames appears even when it is off.
    QTest::newRow("whole window") << quint64(0) << quint64(999)
                                  << QByteArray(" <Global ShortSignalNames=\"0\"/>\n");
    QTest::newRow("10 .. 500") << quint64(10) << quint64(500)
                               << QByteArray(" <Global FirstSample=\"10\" ShortSignalNames=\"0\" LastSample=\"500\"/>\n");
}

void TestWavesCfg::writtenTextOfADocument()
{
    QFETCH(quint64, first);
    QFETCH(quint64, last);
    QFETCH(QByteArray, global);
    Fixture f(m_dir.path(), QStringLiteral("golden"));
    QVERIFY(f.ok);
    f.cfg.SetNrOfSamples(1000);
    f.cfg.SetFirstSample(first);
    f.cfg.SetLastSample(last);
    f.AddWave(&f.cfg, 3, QStringLiteral("a"));
    WaveCfg *bus = f.AddWave(&f.cfg, 1, QStringLiteral("bus"), 8);
    // Only the analog settings changed here show up in the expected text. The one-bit waves have
    // neither a Width nor an Analog element.
    bus->GetAnalogCfg()->SetRangeAutomatic(false);
    bus->GetAnalogCfg()->SetRangeMaximum(4095);
    f.AddWave(bus, 7, QStringLiteral("bit"));
    WaveCfg *renamed = f.AddWave(&f.cfg, 4, QStringLiteral("shown"));
    // SdfName is written only where it differs from the shown name, so this wave has both
    // attributes and the others only Name.
    renamed->SetSdfName(QStringLiteral("b"));
    // With true the store runs on this thread and is finished on return, so the file can be
    // compared at once.
    QCOMPARE(f.cfg.StoreCfg(true), 0);
    const QByteArray expected = QByteArray("<!DOCTYPE SdbCfg>\n<Root>\n") + global
                                + " <Wave Name=\"a\" SignalId=\"3\"/>\n"
                                  " <Wave Name=\"bus\" SignalId=\"1\" Width=\"8\">\n"
                                  "  <Analog RangeMaximum=\"4095\" RangeAutomatic=\"0\"/>\n"
                                  "  <Wave Name=\"bit\" SignalId=\"7\"/>\n"
                                  " </Wave>\n"
                                  " <Wave SdfName=\"b\" Name=\"shown\" SignalId=\"4\"/>\n"
                                  "</Root>\n";
    QCOMPARE(TestFiles::Read(f.cfgPath), expected);
}

void TestWavesCfg::aWholeDocumentSurvivesARoundTrip()
{
    Fixture f(m_dir.path(), QStringLiteral("round"));
    QVERIFY(f.ok);
    f.cfg.SetShortSignalNames(true);
    auto *outer = new GroupCfg;
    outer->SetObjectType(CfgObject::Group);
    outer->SetName(QStringLiteral("outer"));
    f.cfg.AppendChildren({outer}, true);
    outer->SetIndentLevel(0);
    auto *inner = new GroupCfg;
    inner->SetObjectType(CfgObject::Group);
    inner->SetName(QStringLiteral("inner"));
    // The expanded group, the separator, the colour, the analog range and the hidden wave each put
    // a different kind of setting into the file.
    inner->SetExpanded(true);
    outer->AppendChildren({inner}, true);
    inner->SetIndentLevel(1);
    WaveCfg *renamed = f.AddWave(inner, 3, QStringLiteral("enable"));
    renamed->SetSdfName(QStringLiteral("a"));
    auto *separator = new SeparatorCfg;
    separator->SetObjectType(CfgObject::Separator);
    separator->SetName(QStringLiteral("----"));
    f.cfg.AppendChildren({separator}, true);
    WaveCfg *analog = f.AddWave(&f.cfg, 1, QStringLiteral("bus"), 8);
    analog->SetAnalog(true);
    analog->GetAnalogCfg()->SetRangeAutomatic(false);
    analog->GetAnalogCfg()->SetRangeMinimum(3);
    analog->GetAnalogCfg()->SetRangeMaximum(200);
    analog->SetNameColor(QColor(1, 2, 3, 4));
    f.AddWave(&f.cfg, 2, QStringLiteral("data"), 4);
    auto *hidden = new WaveCfg;
    hidden->SetObjectType(CfgObject::Wave);
    hidden->SetSignalId(4);
    hidden->SetName(QStringLiteral("b hidden"));
    hidden->SetSdfName(QStringLiteral("b"));
    f.cfg.GetHiddenWaves()->Add(hidden);
    // The edits build on each other: 5 is the swapped copy of the 8-bit bus 1, and the split of 5
    // makes the eight bits 6 to 13. The 4-bit signal 2 gives 14 to 17, and a and b form bus 18.
    // Nothing runs here; ReadXml only places the records in the tree.
    CfgXmlNode actions;
    QVERIFY(CfgXmlNode::Parse(QByteArray(
        "<SdfActionList>"
        "<SdfAction Type=\"SwapBus\" SrcId=\"1\" DstId=\"5\"/>"
        "<SdfAction Type=\"SplitBus\" SrcId=\"5\" DstIds=\"6,7,8,9,10,11,12,13\"/>"
        "<SdfAction Type=\"ExpandBus\" SrcId=\"2\" DstIds=\"14,15,16,17\"/>"
        "<SdfAction Type=\"CreateBus\" SrcIds=\"3,4\" DstId=\"18\"/>"
        "</SdfActionList>"), 1, &actions));
    f.cfg.GetSdfActionTree()->ReadXml(actions);

    // Taken before the store, so the comparison also shows that storing writes exactly the
    // serialized text.
    const QByteArray written = f.cfg.SerializeCfg();
    QCOMPARE(f.cfg.StoreCfg(true), 0);
    QCOMPARE(TestFiles::Read(f.cfgPath), written);

    int counter = 1;
    // A second document over the same interface uses the same configuration file but has its own
    // id counter, so its ids start at 1 again.
    WavesCfg back(&f.intf);
    back.SetIdCounter(&counter);
    back.ClearAll(true);
    QCOMPARE(back.ReadCfgFile(), 0);
    QCOMPARE(Shape(back), QStringLiteral("G:outer[G:inner[W:enable(3)]] S:---- W:bus(1) W:data(2)"
                                         " | W:b hidden(4)"));
    // Writing the document read back must give the same bytes. This catches settings that the
    // shape text does not show.
    QCOMPARE(back.SerializeCfg(), written);
    QVERIFY(back.GetShortSignalNames());
    const WaveCfg *bus = back.FindWaveBySignalId(1);
    QVERIFY(bus->IsAnalog());
    QCOMPARE(const_cast<WaveCfg *>(bus)->GetAnalogCfg()->GetRangeMaximum(), quint64(200));
    QCOMPARE(bus->GetNameColor(), QColor(1, 2, 3, 4));
    QCOMPARE(back.FindWaveBySignalId(3)->GetSdfName(), QStringLiteral("a"));
    QCOMPARE(back.FindWaveBySignalId(3)->GetIndentLevel(), 2);
    QList<SdfAction *> recorded;
    // All four edits are counted at whatever depth they hang, since the split of 5 depends on the
    // swap that makes 5.
    back.GetSdfActionTree()->CollectDescendantActions(recorded);
    QCOMPARE(recorded.size(), 4);
    // Ids are given in document order, hidden waves last.
    QCOMPARE(back.Children()[0]->GetObjectId(), 1);
    // Counted through the tree: outer 1, inner 2, enable 3, the separator 4, bus 5, data 6 and the
    // hidden wave 7.
    QCOMPARE(back.FindWaveBySignalId(3)->GetObjectId(), 3);
    QCOMPARE(back.GetHiddenWaves()->Waves()[0]->GetObjectId(), 7);
    // This count was never set on the second document; it comes from the open database.
    QCOMPARE(back.GetNrOfSamples(), quint64(1000));
}

// Widths as the file alone gives them: signals the database does not hold (the database's own
// width would replace the file's on reading).
void TestWavesCfg::widthsSurviveARoundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("attribute");
    // One bit is the default and leaves no attribute. The other rows include widths that are not
    // whole bytes, which would be lost if the file held a byte count.
    QTest::newRow("1 bit: none written") << 1 << QByteArray();
    QTest::newRow("2 bits") << 2 << QByteArray(" Width=\"2\"");
    QTest::newRow("3 bits") << 3 << QByteArray(" Width=\"3\"");
    QTest::newRow("9 bits") << 9 << QByteArray(" Width=\"9\"");
    QTest::newRow("64 bits") << 64 << QByteArray(" Width=\"64\"");
}

void TestWavesCfg::widthsSurviveARoundTrip()
{
    QFETCH(int, width);
    QFETCH(QByteArray, attribute);
    Fixture f(m_dir.path(), QStringLiteral("widths"));
    QVERIFY(f.ok);
    // Ids from 40 up do not exist in the database, which holds only 1 to 4, so no definition can
    // override the width from the file.
    f.AddWave(&f.cfg, 40, QStringLiteral("w"), width);
    // In a bus and among the hidden waves too.
    WaveCfg *bus = f.AddWave(&f.cfg, 41, QStringLiteral("bus"), 70);
    f.AddWave(bus, 42, QStringLiteral("member"), width);
    auto *hidden = new WaveCfg;
    hidden->SetObjectType(CfgObject::Wave);
    hidden->SetSignalId(43);
    hidden->SetName(QStringLiteral("h"));
    hidden->SetWidth(width);
    f.cfg.GetHiddenWaves()->Add(hidden);
    QCOMPARE(f.cfg.StoreCfg(true), 0);
    const QByteArray text = TestFiles::Read(f.cfgPath);
    // The closing "/>" is part of the text searched for, so an unexpected extra attribute fails
    // here too.
    QVERIFY2(text.contains("<Wave Name=\"w\" SignalId=\"40\"" + attribute + "/>"), text.constData());

    int counter = 1;
    WavesCfg back(&f.intf);
    back.SetIdCounter(&counter);
    back.ClearAll(true);
    QCOMPARE(back.ReadCfgFile(), 0);
    for (quint32 id : {40u, 42u, 43u}) {
        const WaveCfg *wave = back.FindWaveBySignalId(id);
        QVERIFY(wave != nullptr);
        QCOMPARE(wave->GetWidthInBits(), width);
        // Bytes are rounded up: 9 bits need (9 + 7) / 8 = 2 bytes, 1 bit needs 1 and 64 bits need
        // 8.
        QCOMPARE(wave->GetWidthInBytes(), (width + 7) / 8);
    }
    // A width above 64 bits survives as well.
    QCOMPARE(back.FindWaveBySignalId(41)->GetWidthInBits(), 70);
}

void TestWavesCfg::readingEdgeCases_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("shape");
    QTest::newRow("other tag between waves")
        << QByteArray("<Root><Wave SignalId=\"3\" Name=\"a\"/><Other/><Wave SignalId=\"4\" Name=\"b\"/></Root>")
        << 0 << "W:a(3) W:b(4)";
    // The writer writes such a file when every wave lies in a group: it reads back.
    QTest::newRow("waves in groups only")
        << QByteArray("<Root><Group Name=\"g\"><Group Name=\"h\"><Wave SignalId=\"3\" Name=\"a\"/></Group></Group></Root>")
        << 0 << "G:g[G:h[W:a(3)]]";
    // -1 says that the file holds no wave. What was read still stays in the tree, so the shape is
    // not empty.
    QTest::newRow("groups and separators without a wave")
        << QByteArray("<Root><Group Name=\"g\"><Separator Name=\"s\"/></Group></Root>") << -1 << "G:g[S:s]";
    // A hidden wave counts as a wave, so the result is 0. The list is flat: the wave nested inside
    // the hidden one is dropped, and so is the unknown tag.
    QTest::newRow("hidden waves only")
        << QByteArray("<Root><HiddenWaves><Wave SignalId=\"3\" Name=\"a\"><Wave SignalId=\"4\"/></Wave><X/></HiddenWaves></Root>")
        << 0 << " | W:a(3)";
    QTest::newRow("an empty hidden waves list is no wave")
        << QByteArray("<Root><HiddenWaves/></Root>") << -1 << "";
    QTest::newRow("a hidden waves list of other tags is no wave")
        << QByteArray("<Root><Separator Name=\"s\"/><HiddenWaves><X/></HiddenWaves></Root>") << -1 << "S:s";
    // The tag Bit becomes a child wave here, while Analog is taken as settings of the bus and adds
    // no child.
    QTest::newRow("any tag below a wave is a wave")
        << QByteArray("<Root><Wave SignalId=\"1\" Name=\"bus\"><Bit SignalId=\"3\" Name=\"a\"/><Analog/></Wave></Root>")
        << 0 << "W:bus(1)[W:a(3)]";
    // Neither the document type nor the name of the outermost element is checked.
    QTest::newRow("document element of any name")
        << QByteArray("<!DOCTYPE Other><Top><Wave SignalId=\"2\" Name=\"d\"/></Top>") << 0 << "W:d(2)";
}

void TestWavesCfg::readingEdgeCases()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QString, shape);
    Fixture f(m_dir.path(), QStringLiteral("edge"));
    QVERIFY(f.ok);
    QVERIFY(TestFiles::Write(f.cfgPath, text));
    QCOMPARE(f.cfg.ReadCfgFile(), result);
    QCOMPARE(Shape(f.cfg), shape);
}

void TestWavesCfg::unreadableFilesLeaveTheDocumentAlone_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("broken tag") << QByteArray("<Root><Wave SignalId=\"3\"</Root>");
    // The explicit size is needed: the text starts with a zero byte, at which the constructor
    // without a size would stop and give an empty array.
    QTest::newRow("not xml") << QByteArray("\x00\x01junk", 6);
}

void TestWavesCfg::unreadableFilesLeaveTheDocumentAlone()
{
    QFETCH(QByteArray, text);
    Fixture f(m_dir.path(), QStringLiteral("bad"));
    QVERIFY(f.ok);
    // The wave and the first sample stand for a document in use. A file that cannot be parsed must
    // be refused before anything in the document is cleared.
    f.AddWave(&f.cfg, 3, QStringLiteral("kept"));
    f.cfg.SetFirstSample(7);
    QVERIFY(TestFiles::Write(f.cfgPath, text));
    QCOMPARE(f.cfg.ReadCfgFile(), -1);
    QCOMPARE(Shape(f.cfg), QStringLiteral("W:kept(3)"));
    QCOMPARE(f.cfg.GetFirstSample(), quint64(7));
    // No file at all reads the same way.
    QFile::remove(f.cfgPath);
    QVERIFY(!f.cfg.CfgFileExists());
    QCOMPARE(f.cfg.ReadCfgFile(), -1);
    QCOMPARE(Shape(f.cfg), QStringLiteral("W:kept(3)"));
}

void TestWavesCfg::corruptFilesReadSafely_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("check");
    // A colour needs four parts. With three the value is not used and the name stays opaque white.
    QTest::newRow("colour of three parts")
        << QByteArray("<Root><Wave SignalId=\"3\" Name=\"a\" NameColor=\"1,2,3\"/></Root>") << 0 << "white";
    QTest::newRow("huge width and height")
        << QByteArray("<Root><Wave SignalId=\"1\" Name=\"bus\" Width=\"4000000000\" Height=\"4000000000\"/>"
                      "<Wave SignalId=\"77\" Name=\"gone\" Width=\"4000000000\"/></Root>")
        << 0 << "sizes";
    // An action whose result is its own source can never be reached from an existing signal, so it
    // is dropped while the wave beside it is still read.
    QTest::newRow("action writing its own source")
        << QByteArray("<Root><SdfActionList><SdfAction Type=\"SwapBus\" SrcId=\"5\" DstId=\"5\"/></SdfActionList>"
                      "<Wave SignalId=\"3\"/></Root>")
        << 0 << "no actions";
    // Each action needs the result of the other one, so neither has a starting point in the
    // database and both are left out.
    QTest::newRow("cycle")
        << QByteArray("<Root><SdfActionList>"
                      "<SdfAction Type=\"SwapBus\" SrcId=\"6\" DstId=\"5\"/>"
                      "<SdfAction Type=\"SwapBus\" SrcId=\"5\" DstId=\"6\"/></SdfActionList>"
                      "<Wave SignalId=\"3\"/></Root>")
        << 0 << "no actions";
    // The list mixes ids in use, a duplicate, a negative number, a word and empty entries. With no
    // check named, the row asks only that reading gives 0 and that the later load ends.
    QTest::newRow("ids naming existing signals")
        << QByteArray("<Root><SdfActionList><SdfAction Type=\"SplitBus\" SrcId=\"1\" DstIds=\"2,3,4,4,-1,x,,\"/>"
                      "</SdfActionList><Wave SignalId=\"1\"/></Root>")
        << 0 << "";
    // The text is built in the test itself, as 200000 nested groups are too large to keep in the
    // table.
    QTest::newRow("deep nesting") << QByteArray() << 0 << "depth";
}

void TestWavesCfg::corruptFilesReadSafely()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QString, check);
    if (check == QLatin1String("depth")) {
        // Read in one pass: a parse whose time grows with the square of the nesting takes minutes.
        text = "<Root>" + QByteArray("<Group>").repeated(200000) + QByteArray("</Group>").repeated(200000)
               + "<Wave SignalId=\"3\"/></Root>";
    }
    Fixture f(m_dir.path(), QStringLiteral("corrupt"));
    QVERIFY(f.ok);
    QVERIFY(TestFiles::Write(f.cfgPath, text));
    QCOMPARE(f.cfg.ReadCfgFile(), result);
    if (check == QLatin1String("white")) {
        // The fallback has to be a complete colour, alpha included.
        QCOMPARE(f.cfg.FindWaveBySignalId(3)->GetNameColor(), QColor(255, 255, 255, 255));
    } else if (check == QLatin1String("sizes")) {
        // The definition gives the width; an unknown signal falls back to one bit.
        QCOMPARE(f.cfg.FindWaveBySignalId(1)->GetWidthInBits(), 8);
        QCOMPARE(f.cfg.FindWaveBySignalId(77)->GetWidthInBits(), 1);
        QVERIFY(f.cfg.FindWaveBySignalId(1)->GetHeight() <= int(CfgObject::MaxStoredHeight));
    } else if (check == QLatin1String("no actions")) {
        QList<SdfAction *> placed;
        f.cfg.GetSdfActionTree()->CollectDescendantActions(placed);
        QVERIFY(placed.isEmpty());
    } else if (check == QLatin1String("depth")) {
        // Follows the first child down from the top. The reader has to stop at 64 levels or fewer
        // out of 200000, as recursive code over the tree, such as Shape or the writer, uses stack
        // for every level.
        int depth = 0;
        for (const CfgObject *o = f.cfg.Children().value(0); o != nullptr; o = o->Children().value(0))
            ++depth;
        QVERIFY(depth > 1 && depth <= 64);
    }
    // Whatever was read is written again without trouble, and a load over it terminates.
    f.cfg.SerializeCfg();
    qint8 progress = 0;
    WavesCfgRead reader(&f.intf, f.intf.GetSdfFile(), &f.cfg);
    // The result of this load is not checked; what counts is that it returns and leaves the
    // database open.
    reader.LoadCfg(&progress);
    QVERIFY(f.intf.IsOpen());
}

void TestWavesCfg::findWaveSearchesTheWholeTreeAndTheHiddenWaves()
{
    Fixture f(m_dir.path(), QStringLiteral("find"));
    QVERIFY(f.ok);
    auto *group = new GroupCfg;
    group->SetObjectType(CfgObject::Group);
    f.cfg.AppendChildren({group}, true);
    // Wave in group, bit in bus and one more below the bit: the search has to go down through
    // every kind of parent. Nothing is expanded, so the displayed list cannot serve as the source.
    WaveCfg *bus = f.AddWave(group, 1, QStringLiteral("bus"), 8);
    WaveCfg *bit = f.AddWave(bus, 3, QStringLiteral("a"));
    f.AddWave(bit, 4, QStringLiteral("deep"));
    f.cfg.UpdateDisplayedObjects();
    // Collapsed all the way: only the group is displayed, yet every wave is found.
    QCOMPARE(f.cfg.GetDisplayedObjects()->size(), 1);
    QCOMPARE(f.cfg.FindWaveBySignalId(3), bit);
    QCOMPARE(f.cfg.FindWaveBySignalId(4)->GetName(), QStringLiteral("deep"));
    QVERIFY(f.cfg.FindWaveBySignalId(2) == nullptr);
    auto *hidden = new WaveCfg;
    hidden->SetSignalId(2);
    f.cfg.GetHiddenWaves()->Add(hidden);
    QCOMPARE(f.cfg.FindWaveBySignalId(2), hidden);
    // A load finds the nested waves and appends nothing for them.
    bool changed = false;
    // Every signal of the database now has a wave: 1, 3 and 4 in the tree and 2 among the hidden
    // ones. Hidden waves count as present, otherwise each load would bring them back into view.
    QCOMPARE(f.cfg.AddMissingSignals(&changed), 0);
    QVERIFY(!changed);
}

void TestWavesCfg::hiddenWavesAndClearAll()
{
    Fixture f(m_dir.path(), QStringLiteral("hidden"));
    QVERIFY(f.ok);
    f.AddWave(&f.cfg, 3, QStringLiteral("a"));
    HiddenWaves *hidden = f.cfg.GetHiddenWaves();
    auto makeHidden = [](quint32 id, const QString &name) {
        auto *wave = new WaveCfg;
        wave->SetSignalId(id);
        wave->SetName(name);
        return wave;
    };
    // A signal that already has a wave in the tree is not taken into the hidden list, so it cannot
    // be shown and hidden at once.
    hidden->Add(makeHidden(3, QStringLiteral("shown already")));
    QCOMPARE(hidden->Count(), 0);
    hidden->Add(makeHidden(4, QStringLiteral("first")));
    // A second hidden wave for the same signal replaces the first. Signal 99 is accepted although
    // the database lacks it, so the count is 2: signals 4 and 99.
    hidden->Add(makeHidden(4, QStringLiteral("second")));
    hidden->Add(makeHidden(99, QStringLiteral("unknown")));
    QCOMPARE(hidden->Count(), 2);
    QCOMPARE(hidden->FindBySignalId(4)->GetName(), QStringLiteral("second"));
    QCOMPARE(hidden->FindByName(QStringLiteral("second")).size(), 1);
    bool changed = false;
    // Only this step compares the list with the database. It removes 99, keeps 4 and reports the
    // change through the flag.
    hidden->RemoveMissing(&changed);
    QVERIFY(changed);
    QCOMPARE(hidden->Count(), 1);

    CfgXmlNode actions;
    QVERIFY(CfgXmlNode::Parse("<L><SdfAction Type=\"SwapBus\" SrcId=\"1\" DstId=\"5\"/></L>", 1, &actions));
    f.cfg.GetSdfActionTree()->ReadXml(actions);
    f.cfg.GetFindSettings()->SetValueSearch({QStringLiteral("0x1F"), false});
    // With false the recorded edits outlive the clearing; with true, further down, they go as
    // well.
    f.cfg.ClearAll(false);
    QList<SdfAction *> recorded;
    f.cfg.GetSdfActionTree()->CollectDescendantActions(recorded);
    QCOMPARE(recorded.size(), 1);
    // The hidden waves belonged to the cleared configuration; the find settings stay.
    QCOMPARE(hidden->Count(), 0);
    QCOMPARE(f.cfg.GetFindSettings()->GetValueSearch().value, QStringLiteral("0x1F"));
    // The counter stands at 1 again, so objects added after a clear are numbered as in a new
    // document.
    QCOMPARE(f.counter, 1);
    f.cfg.ClearAll(true);
    recorded.clear();
    f.cfg.GetSdfActionTree()->CollectDescendantActions(recorded);
    QVERIFY(recorded.isEmpty());
}

void TestWavesCfg::displayListsAndNeighbours()
{
    Fixture f(m_dir.path(), QStringLiteral("lists"));
    QVERIFY(f.ok);
    int counter = 1;
    // This document has not been through ClearAll. Its displayed list stays empty although a wave
    // was added and the list was updated.
    WavesCfg fresh(&f.intf);
    fresh.SetIdCounter(&counter);
    auto *early = new WaveCfg;
    early->SetObjectType(CfgObject::Wave);
    fresh.AppendChildren({early}, true);
    fresh.UpdateDisplayedObjects();
    QVERIFY(fresh.GetDisplayedObjects()->isEmpty());

    WaveCfg *a = f.AddWave(&f.cfg, 3, QStringLiteral("a"));
    WaveCfg *bus = f.AddWave(&f.cfg, 1, QStringLiteral("bus"), 8);
    bus->SetExpanded(true);
    WaveCfg *bit = f.AddWave(bus, 5, QStringLiteral("bit"));
    // Selected in the order bit, then a. The list below comes back in display order, a before bit,
    // whatever the order of selection.
    bit->SetSelected(true);
    a->SetSelected(true);
    a->SetHeight(10);
    bus->SetHeight(20);
    // The offsets are summed over the displayed rows, so the list has to be updated before them.
    f.cfg.UpdateDisplayedObjects();
    f.cfg.UpdateVerticalOffsets();
    QCOMPARE(f.cfg.GetDisplayedObjects()->size(), 3);
    // The rows above add up: 10 for a and 20 for the bus.
    QCOMPARE(bit->GetVerticalOffset(), 30);
    QCOMPARE(f.cfg.NextDisplayedObject(a), bus);
    QVERIFY(f.cfg.NextDisplayedObject(bit) == nullptr);
    QVERIFY(f.cfg.PreviousDisplayedObject(a) == nullptr);
    QCOMPARE(f.cfg.GetSelectedObjects(), (QVector<CfgObject *>{a, bit}));
    // Collapsing the bus takes the bit out of the displayed list and with it out of the selected
    // objects, although its own flag was not reset here.
    bus->SetExpanded(false);
    f.cfg.UpdateDisplayedObjects();
    QCOMPARE(f.cfg.GetSelectedObjects(), (QVector<CfgObject *>{a}));
    QVERIFY(f.cfg.HasWaves());
    f.cfg.UpdateTextWidths();
    QVERIFY(a->GetNameStringWidth() > 0);
}

void TestWavesCfg::loadReplacesRenamedAndAppendsMissingSignals()
{
    Fixture f(m_dir.path(), QStringLiteral("load1"));
    QVERIFY(f.ok);
    // Signal 3 is the plain bit "a" in the database; the file knows it as "old".
    QVERIFY(TestFiles::Write(f.cfgPath, QByteArray("<!DOCTYPE SdbCfg><Root>"
                                                   "<Wave SignalId=\"3\" Name=\"mine\" SdfName=\"old\" Radix=\"0\"/>"
                                                   "<Wave SignalId=\"1\" Name=\"bus\" Width=\"8\"><Wave SignalId=\"2\" Name=\"data\"/></Wave>"
                                                   "</Root>")));
    qint8 progress = 0;
    WavesCfgRead reader(&f.intf, f.intf.GetSdfFile(), &f.cfg);
    QCOMPARE(reader.LoadCfg(&progress), 0);
    // The stale wave gives way to a fresh one at the end; 2 is shown inside the collapsed bus and
    // not appended again; 4 was missing.
    QCOMPARE(Shape(f.cfg), QStringLiteral("W:bus(1)[W:data(2)] W:a(3) W:b(4)"));
    // The replacement is a new wave with its own defaults: neither the radix 0 nor the shown name
    // "mine" of the stale one is carried over.
    QCOMPARE(f.cfg.FindWaveBySignalId(3)->GetRadix(), 2);
    QCOMPARE(f.cfg.FindWaveBySignalId(3)->GetSdfName(), QStringLiteral("a"));
    // The file was rewritten with the result and the document read back from it.
    const QByteArray file = TestFiles::Read(f.cfgPath);
    QVERIFY(!file.contains("old"));
    QVERIFY(file.contains("Name=\"b\""));
    QCOMPARE(f.cfg.SerializeCfg(), file);
}

void TestWavesCfg::loadPrunesDeletedSplitBitsAndKeepsAnUnchangedFile()
{
    Fixture f(m_dir.path(), QStringLiteral("load2"));
    QVERIFY(f.ok);
    // The four bits 10 to 13 have a record but no wave in this file, so their split is no longer
    // wanted. The record is removed and the split is not replayed.
    QVERIFY(TestFiles::Write(
        f.cfgPath, QByteArray("<Root><SdfActionList>"
                              "<SdfAction Type=\"SplitBus\" SrcId=\"2\" DstIds=\"10,11,12,13\"/>"
                              "</SdfActionList>"
                              "<Wave SignalId=\"1\"/><Wave SignalId=\"2\"/><Wave SignalId=\"3\"/>"
                              "<Wave SignalId=\"4\"/></Root>")));
    qint8 progress = 0;
    {
        // The reader lives only for this block, so the second load below starts with a new one.
        WavesCfgRead reader(&f.intf, f.intf.GetSdfFile(), &f.cfg);
        QCOMPARE(reader.LoadCfg(&progress), 0);
    }
    QList<SdfAction *> recorded;
    f.cfg.GetSdfActionTree()->CollectDescendantActions(recorded);
    QVERIFY(recorded.isEmpty());
    QVERIFY(!TestFiles::Read(f.cfgPath).contains("SdfActionList"));
    // Nothing left to change: the next load leaves the file as it is, time stamp included.
    const QByteArray before = TestFiles::Read(f.cfgPath);
    {
        QFile stamp(f.cfgPath);
        QVERIFY(stamp.open(QIODevice::ReadWrite));
        // Sets the time stamp far back. A rewrite with the same bytes would pass the comparison of
        // the contents, but would move the time to now.
        QVERIFY(stamp.setFileTime(QDateTime::fromSecsSinceEpoch(1000000000),
                                  QFileDevice::FileModificationTime));
    }
    {
        WavesCfgRead reader(&f.intf, f.intf.GetSdfFile(), &f.cfg);
        QCOMPARE(reader.LoadCfg(&progress), 0);
    }
    f.cfg.WaitCfgIoDone();
    QCOMPARE(TestFiles::Read(f.cfgPath), before);
    QCOMPARE(QFileInfo(f.cfgPath).lastModified().toSecsSinceEpoch(), qint64(1000000000));
}

void TestWavesCfg::loadReplaysRecordedEditsWithTheirIds()
{
    Fixture f(m_dir.path(), QStringLiteral("load3"));
    QVERIFY(f.ok);
    // The split of the swapped copy is listed first; the swap must still run before it.
    QVERIFY(TestFiles::Write(
        f.cfgPath, QByteArray("<Root><SdfActionList>"
                              "<SdfAction Type=\"SplitBus\" SrcId=\"20\" DstIds=\"30,31,32,33,34,35,36,37\"/>"
                              "<SdfAction Type=\"SwapBus\" SrcId=\"1\" DstId=\"20\"/>"
                              "</SdfActionList>"
                              "<Wave SignalId=\"1\"/><Wave SignalId=\"20\" Name=\"swapped\" Width=\"8\">"
                              "<Wave SignalId=\"30\"/><Wave SignalId=\"31\"/><Wave SignalId=\"32\"/><Wave SignalId=\"33\"/>"
                              "<Wave SignalId=\"34\"/><Wave SignalId=\"35\"/><Wave SignalId=\"36\"/><Wave SignalId=\"37\"/></Wave>"
                              "</Root>")));
    qint8 progress = 0;
    WavesCfgRead reader(&f.intf, f.intf.GetSdfFile(), &f.cfg);
    // The spy is in place before the load starts, since the signal is sent while the edits run.
    QSignalSpy busy(&reader, &WavesCfgRead::ShowProgressBusDialog);
    // The load runs on the global pool as the panel runs it, here with a single thread: nothing it
    // waits for (store, progress monitor, encoder jobs) may need a second one.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Starts at -1, so a load that never ran cannot pass for a successful one.
    std::atomic<int> result{-1};
    pool->start([&] { result = reader.LoadCfg(&progress); });
    // The limit of 60 seconds turns a load that waits for a second thread into a failed check
    // instead of an endless wait.
    const bool finished = pool->waitForDone(60000);
    // The global pool is shared by the whole program, so its size is restored before the next
    // check, which would leave the function on failure.
    pool->setMaxThreadCount(threads);
    QVERIFY(finished);
    QCOMPARE(result.load(), 0);
    QTRY_VERIFY(busy.count() > 0); // sent from the pool thread, served here
    const SignalDefinition *copy = f.intf.GetSignalDefinition(20);
    QVERIFY(copy != nullptr);
    // The copy carries the recorded id 20 and names bus 1 as its source. Had the engine picked the
    // next free id instead, the waves in the file would point to nothing.
    QCOMPARE(copy->GetCopySourceId(), quint32(1));
    for (quint32 id = 30; id <= 37; ++id)
        QVERIFY2(f.intf.GetSignalDefinition(id) != nullptr, qPrintable(QString::number(id)));
    // The waves of the replayed signals stay where the file had them.
    QCOMPARE(f.cfg.FindWaveBySignalId(20)->GetName(), QStringLiteral("swapped"));
    // All eight bits stay below the swapped bus; a load that took them as missing would have added
    // new rows at the end.
    QCOMPARE(f.cfg.FindWaveBySignalId(20)->Children().size(), 8);
    QList<SdfAction *> recorded;
    f.cfg.GetSdfActionTree()->CollectDescendantActions(recorded);
    // Both records are kept after the replay, so the edits can be repeated on a fresh copy of the
    // database.
    QCOMPARE(recorded.size(), 2);
}

void TestWavesCfg::aFailedReplayKeepsItsRowsAndRecord()
{
    Fixture f(m_dir.path(), QStringLiteral("refused"));
    QVERIFY(f.ok);
    // Kept to show at the end that the refused edit did not write a single byte to the database.
    const QByteArray database = TestFiles::Read(f.sdfPath);
    // A recorded split whose ids now include an existing signal (3): the engine refuses it.
    QVERIFY(TestFiles::Write(
        f.cfgPath, QByteArray("<Root><SdfActionList>"
                              "<SdfAction Type=\"SplitBus\" SrcId=\"2\" DstIds=\"40,3,41,42\"/>"
                              "</SdfActionList>"
                              "<Wave SignalId=\"1\" Name=\"bus\"/><Wave SignalId=\"2\" Name=\"data\"/>"
                              "<Wave SignalId=\"3\" Name=\"a\"/><Wave SignalId=\"4\" Name=\"b\"/>"
                              "<Wave SignalId=\"40\" Name=\"d0\"/><Wave SignalId=\"41\" Name=\"d2\"/>"
                              "<Wave SignalId=\"42\" Name=\"d3\"/></Root>")));
    QStringList warnings;
    connect(&f.cfg, &WavesCfg::Log, this, [&](const QString &text, VelLog::MessageType type, bool) {
        // Other messages of the load are passed over; only warnings count, and there has to be
        // exactly one for each load.
        if (type == VelLog::Warning)
            warnings << text;
    });
    // Logged, the rows and the record kept, no fall-back (0), the database untouched; the same again
    // at the next load.
    for (int load = 0; load < 2; ++load) {
        qint8 progress = 0;
        WavesCfgRead reader(&f.intf, f.intf.GetSdfFile(), &f.cfg);
        QCOMPARE(reader.LoadCfg(&progress), 0);
        QCOMPARE(warnings.size(), load + 1);
        // Signals 40, 41 and 42 do not exist, since the split was refused, yet their rows stay in
        // place. Removing them would lose the user's arrangement for good.
        QCOMPARE(Shape(f.cfg), QStringLiteral("W:bus(1) W:data(2) W:a(3) W:b(4) W:d0(40) W:d2(41) W:d3(42)"));
        QList<SdfAction *> recorded;
        f.cfg.GetSdfActionTree()->CollectDescendantActions(recorded);
        QCOMPARE(recorded.size(), 1);
        f.cfg.WaitCfgIoDone();
        // The store may still be under way, so the file is read only after waiting. The record has
        // to be there with its ids in the original order.
        QVERIFY(TestFiles::Read(f.cfgPath).contains("DstIds=\"40,3,41,42\""));
    }
    QCOMPARE(TestFiles::Read(f.sdfPath), database);
}

void TestWavesCfg::damagedEditRecordsLeaveTheDatabaseReadable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("databaseUnchanged");
    QTest::addColumn<QList<quint32>>("made");    // signals the replay adds
    QTest::addColumn<QList<quint32>>("notMade");
    QTest::addColumn<int>("records");            // recorded edits kept

    const QString fixtures = QStringLiteral(VEL_TEST_FIXTURES "/fuzz/waves_cfg/");
    // Swap 0 -> 5, split 2 -> [0], then split 5 -> [0] from a second list: id 0 is no signal, so
    // none of them is an edit the viewer made.
    QTest::newRow("chain through id 0") << TestFiles::Read(fixtures + "chain_through_0.cfg") << true
                                        << QList<quint32>{} << QList<quint32>{5} << 0;
    // The second split's source is a bit made by the first: the database cannot hold its result.
    QTest::newRow("split of a bit") << TestFiles::Read(fixtures + "split_of_a_bit.cfg") << false
                                    << QList<quint32>{10, 11, 12, 13} << QList<quint32>{20} << 2;
    // Builds "3,3,...,3" with a million entries, all naming the one-bit signal a. The record is
    // dropped before anything runs: the database stays the same and signal 30 is not made.
    QByteArray sources("3");
    for (int i = 1; i < 1000000; ++i)
        sources += ",3";
    QTest::newRow("bus of a million bits")
        << QByteArray("<Root><SdfActionList><SdfAction Type=\"CreateBus\" SrcIds=\"" + sources
                      + "\" DstId=\"30\"/></SdfActionList><Wave SignalId=\"3\"/><Wave SignalId=\"30\"/></Root>")
        << true << QList<quint32>{} << QList<quint32>{30} << 0;
}

void TestWavesCfg::damagedEditRecordsLeaveTheDatabaseReadable()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, databaseUnchanged);
    QFETCH(QList<quint32>, made);
    QFETCH(QList<quint32>, notMade);
    QFETCH(int, records);
    Fixture f(m_dir.path(), QStringLiteral("damaged"));
    QVERIFY(f.ok);
    const QByteArray database = TestFiles::Read(f.sdfPath);
    QVERIFY(TestFiles::Write(f.cfgPath, text));
    // Attached before the load, so that messages about dropped records are caught too.
    QSignalSpy logs(&f.cfg, &WavesCfg::Log);
    qint8 progress = 0;
    WavesCfgRead reader(&f.intf, f.intf.GetSdfFile(), &f.cfg);
    QCOMPARE(reader.LoadCfg(&progress), 0);
    f.cfg.WaitCfgIoDone();
    // Reopening reads the signal definitions from the file again, which also shows that the
    // database is still readable after the damaged records.
    QCOMPARE(f.intf.Reopen(), 0);
    QCOMPARE(TestFiles::Read(f.sdfPath) == database, databaseUnchanged);
    for (quint32 id : made)
        QVERIFY2(f.intf.GetSignalDefinition(id) != nullptr, qPrintable(QString::number(id)));
    // Results of edits that were left out or refused must not turn up as signals.
    for (quint32 id : notMade)
        QVERIFY2(f.intf.GetSignalDefinition(id) == nullptr, qPrintable(QString::number(id)));
    QList<SdfAction *> kept;
    f.cfg.GetSdfActionTree()->CollectDescendantActions(kept);
    QCOMPARE(kept.size(), records);
    // Every record left out or not applied is told.
    QVERIFY(!logs.isEmpty());
}

void TestWavesCfg::filesLoadAndReadBackAsWritten_data()
{
    QTest::addColumn<QString>("path");
    const QDir fixtures(QStringLiteral(VEL_TEST_FIXTURES "/fuzz/waves_cfg"));
    const QStringList files = fixtures.entryList(QDir::Files, QDir::Name);
    // An empty directory would leave the table without rows and the test without anything to
    // check, so it is reported as a failure.
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << fixtures.filePath(file);
}

void TestWavesCfg::filesLoadAndReadBackAsWritten()
{
    QFETCH(QString, path);
    const QString database = m_dir.filePath(QStringLiteral("pristine.sdf"));
    QVERIFY(WriteSmallDatabase(database));
    QTemporaryDir scratch;
    // A start value other than 0 keeps a check that never got to the load from passing.
    int loaded = -1;
    // Check works in its own scratch directory on copies of the bytes, so the fixture files are
    // never changed. An empty text means that nothing went wrong; otherwise the text says what
    // did.
    const QString broken = CfgReadBack::Check(scratch.path(), TestFiles::Read(database), TestFiles::Read(path), &loaded);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    // The seeds are configurations the viewer takes.
    QCOMPARE(loaded, 0);
}

// The writer leaves out an empty hidden waves list, so a file that has nothing else is refused
// at once (the viewer builds its default rows), never taken and then refused once written back.
void TestWavesCfg::listsWithoutAWaveAreRefusedAsTheWriterWouldWriteThem_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::newRow("only an empty hidden waves list") << QByteArray("<Root><HiddenWaves/></Root>") << -1;
    // Global settings do not make a file worth taking: without a wave the result is still -1.
    QTest::newRow("global settings and an empty hidden waves list")
        << QByteArray("<!DOCTYPE SdbCfg>\n<Root>\n <Global ShortSignalNames=\"1\" FirstSample=\"2\"/>\n"
                      " <HiddenWaves>\n </HiddenWaves>\n</Root>\n")
        << -1;
    QTest::newRow("a separator and an empty hidden waves list")
        << QByteArray("<Root><Separator Name=\"s\"/><HiddenWaves/></Root>") << -1;
    // The counterpart: one wave is enough, and the empty hidden list beside it does no harm.
    QTest::newRow("an empty hidden waves list beside a wave")
        << QByteArray("<Root><Wave SignalId=\"1\" Name=\"a\"/><HiddenWaves/></Root>") << 0;
}

void TestWavesCfg::listsWithoutAWaveAreRefusedAsTheWriterWouldWriteThem()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    const QString database = m_dir.filePath(QStringLiteral("lists.sdf"));
    QVERIFY(WriteSmallDatabase(database));
    QTemporaryDir scratch;
    // -1 is an expected result here, so the start value has to be a different one.
    int loaded = -2;
    const QString broken = CfgReadBack::Check(scratch.path(), TestFiles::Read(database), text, &loaded);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    QCOMPARE(loaded, result);
}

void TestWavesCfg::aFailedStoreKeepsTheOldFile()
{
    Fixture f(m_dir.path(), QStringLiteral("full"));
    QVERIFY(f.ok);
    const QByteArray old("<Root><Wave SignalId=\"3\" Name=\"old\"/></Root>");
    QVERIFY(TestFiles::Write(f.cfgPath, old));
    // 200 rows with long names make the text much larger than the limit of 1000 bytes set below,
    // so the write has to fail.
    for (int i = 0; i < 200; ++i)
        f.AddWave(&f.cfg, 3, QStringLiteral("a long enough name for a big file %1").arg(i));
    QSignalSpy logs(&f.cfg, &WavesCfg::Log);
    struct rlimit saved {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 1000;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into an ordinary write error that the store can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and compared only after limit and handler are restored, because a failing
    // check returns at once and would leave the limit on for later tests.
    const int result = f.cfg.StoreCfg(true);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // A failed write is not told by the return value, which is 0; it shows only as a message in
    // the log.
    QCOMPARE(result, 0);
    QCOMPARE(TestFiles::Read(f.cfgPath), old);
    QCOMPARE(logs.count(), 1);
    QVERIFY(logs[0][0].toString().contains(f.cfgPath));
    // No partly written temporary file may stay beside the old one.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("full.cfg*")}, QDir::Files),
             QStringList{QStringLiteral("full.cfg")});
}

void TestWavesCfg::aFailedStoreSaysWhyAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("room"); // bytes the disk still takes
    QTest::addColumn<QString>("reason");

    // The configuration is a few kilobytes: one write, refused part way or at once.
    QTest::newRow("full disk") << "write" << 0 << "No space left on device";
    QTest::newRow("full disk half way") << "write" << 1000 << "No space left on device";
    // The room plays no part in this row: the write goes through and the error comes when the data
    // is forced to disk. The new text must not replace the old file even then.
    QTest::newRow("the sync fails") << "fsync" << 0 << "Input/output error";
}

void TestWavesCfg::aFailedStoreSaysWhyAndKeepsTheOldFile()
{
    QFETCH(QString, fault);
    QFETCH(int, room);
    QFETCH(QString, reason);
    // A directory of its own, so that the faults set for this path and the listing below concern
    // only the two files of this test.
    QTemporaryDir dir;
    Fixture f(dir.path(), QStringLiteral("w"));
    QVERIFY(f.ok);
    const QByteArray old("<Root><Wave SignalId=\"3\" Name=\"old\"/></Root>");
    QVERIFY(TestFiles::Write(f.cfgPath, old));
    for (int i = 0; i < 40; ++i)
        f.AddWave(&f.cfg, 3, QStringLiteral("a long enough name for a few kilobytes %1").arg(i));
    // The text has to be larger than the 1000 bytes of room in the second row, otherwise that
    // write would succeed.
    QVERIFY(f.cfg.SerializeCfg().size() > 2000);
    QSignalSpy logs(&f.cfg, &WavesCfg::Log);

    // On the caller's thread and on the writer's.
    for (bool wait : {true, false}) {
        SystemCallFaults::Scope faults;
        if (fault == "write")
            SystemCallFaults::LimitWrites(dir.path(), room, ENOSPC);
        else
            SystemCallFaults::FailSync(dir.path(), EIO);
        QCOMPARE(f.cfg.StoreCfg(wait), 0);
        // With false the store is still running on the writer's thread. Clearing the faults before
        // it ends would let the write succeed.
        f.cfg.WaitCfgIoDone();
        SystemCallFaults::Clear();
        QCOMPARE(TestFiles::Read(f.cfgPath), old);
        // Hidden files are listed as well, since a temporary file could have a name starting with
        // a dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("w.cfg"), QStringLiteral("w.sdf")}));
    }
    // One message for each of the two stores; the second one came from the writer's thread.
    QCOMPARE(logs.count(), 2);
    QCOMPARE(logs[1][0].toString(),
             QStringLiteral("Could not write the wave configuration file \"%1\": %2.").arg(f.cfgPath, reason));
    QCOMPARE(logs[1][1].value<VelLog::MessageType>(), VelLog::Error);

    // With room again, the file is replaced.
    QCOMPARE(f.cfg.StoreCfg(true), 0);
    QCOMPARE(TestFiles::Read(f.cfgPath), f.cfg.SerializeCfg());
}

void TestWavesCfg::theLongestNameIsWrittenAndReplacedAgain()
{
    // "<247 bytes>.cfg": 251 bytes, as long as a name a file system takes less four.
    QTemporaryDir dir;
    // The name is plain ASCII, so 247 characters are 247 bytes. A temporary name made by adding a
    // longer ending to the full name would pass the usual limit of 255 bytes.
    Fixture f(dir.path(), QString(247, QLatin1Char('n')));
    QVERIFY(f.ok);
    QCOMPARE(QFile::encodeName(QFileInfo(f.cfgPath).fileName()).size(), 251);
    WaveCfg *wave = f.AddWave(&f.cfg, 3, QStringLiteral("first"));
    QSignalSpy logs(&f.cfg, &WavesCfg::Log);
    // The name is changed after each store: the first pass writes "first", the second writes
    // "second" over it, and "third" is never stored.
    for (const QString &name : {QStringLiteral("second"), QStringLiteral("third")}) {
        QCOMPARE(f.cfg.StoreCfg(true), 0);
        QCOMPARE(TestFiles::Read(f.cfgPath), f.cfg.SerializeCfg());
        wave->SetName(name);
    }
    QCOMPARE(logs.count(), 0);
    QVERIFY(TestFiles::Read(f.cfgPath).contains("Name=\"second\""));
    // Just the database and the configuration are left, with no temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestWavesCfg::aRemoteFileIsNeverRewrittenInPlace()
{
    // The database and its configuration behind a remote file service, which renames nothing: a
    // rewrite in place that fails part way would leave the file cut short.
    Fixture local(m_dir.path(), QStringLiteral("remote"));
    QVERIFY(local.ok);
    // Declared before the interface and the document, so it outlives both; the database file keeps
    // a plain pointer to it.
    MemoryDisk disk;
    disk.files[QStringLiteral("/r/x.sdf")] = TestFiles::Read(local.sdfPath);
    const QByteArray old("<Root><Wave SignalId=\"3\" Name=\"old\"/></Root>\n");
    disk.files[QStringLiteral("/r/x.cfg")] = old;
    auto *database = new SdfFileRemote;
    // The service is set before the file is opened, since name and contents exist only there.
    database->SetRemoteService(&disk);
    database->setFileName(QStringLiteral("/r/x.sdf"));
    SdfIntf intf;
    QCOMPARE(intf.Open(database), 0);
    int counter = 1;
    WavesCfg cfg(&intf);
    cfg.SetIdCounter(&counter);
    cfg.ClearAll(true);
    QCOMPARE(cfg.ReadCfgFile(), 0);
    QCOMPARE(cfg.FindWaveBySignalId(3)->GetName(), QStringLiteral("old"));
    cfg.FindWaveBySignalId(3)->SetName(QStringLiteral("new"));
    QSignalSpy logs(&cfg, &WavesCfg::Log);

    // A store on the caller's thread and on the writer's, the second while the service would fail
    // half way: the file is not touched, and each store says why.
    for (bool wait : {true, false}) {
        // The count starts at 1, so writes + 1 names the very next write. In the second pass any
        // attempt to write would therefore fail half way.
        disk.failWrite = wait ? 0 : disk.writes + 1;
        QCOMPARE(cfg.StoreCfg(wait), 0);
        cfg.WaitCfgIoDone();
        QCOMPARE(disk.files.value(QStringLiteral("/r/x.cfg")), old);
    }
    // Stronger than comparing the contents: the store gives up before the first write and does not
    // rely on one failing.
    QCOMPARE(disk.writes, 0);
    QCOMPARE(logs.count(), 2);
    QCOMPARE(logs[0][0].toString(), QStringLiteral("Could not write the wave configuration file \"/r/x.cfg\": a "
                                                   "file behind the remote file service cannot be replaced whole."));
}

void TestWavesCfg::storesRacingEditsEndWithTheNewestSnapshot()
{
    Fixture f(m_dir.path(), QStringLiteral("race"));
    QVERIFY(f.ok);
    // Only the editing thread touches this wave. The other thread is limited to asking whether the
    // file exists.
    WaveCfg *wave = f.AddWave(&f.cfg, 3, QStringLiteral("a"));
    QByteArray last;
    std::atomic<bool> done{false};
    // The editing thread changes the tree and stores after each change, as the panel's user
    // actions do; another thread keeps asking for the file meanwhile.
    const bool ended = ThreadRun::Run(
        {[&] {
             for (int i = 0; i < 300; ++i) {
                 wave->SetName(QStringLiteral("name %1").arg(i));
                 if (i % 10 == 0)
                     f.AddWave(&f.cfg, 4, QStringLiteral("more %1").arg(i));
                 // Each store takes the state of the tree at that moment, while earlier ones may
                 // still wait to be written. An older snapshot must not end up on top of a newer
                 // one.
                 f.cfg.StoreCfg(false);
             }
             // Nothing changes after the last store, so this text equals the snapshot that has to
             // be in the file at the end. It is written before done is set.
             last = f.cfg.SerializeCfg();
             done = true;
         },
         [&] {
             while (!done)
                 f.cfg.CfgFileExists();
         }},
        false);
    QVERIFY(ended);
    // Read through the flag the editing thread set last: orders its snapshot before the compare
    // (also for the thread sanitizer, which does not see QThread's wait).
    QVERIFY(done.load());
    // The loop may leave stores in progress; the file is final only once they have ended.
    f.cfg.WaitCfgIoDone();
    QCOMPARE(TestFiles::Read(f.cfgPath), last);
}

// Starts with a GUI application because the document measures its names with fonts.
QTEST_MAIN(TestWavesCfg)
#include "tst_WavesCfg.moc"
