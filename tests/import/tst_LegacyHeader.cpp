// The legacy header file: defaults, values, refusals with their boxes and statuses, and how the
// decoder finds the header in its folder.

#include "foundation/messages/VelMsgBox.h"
#include "import/legacy/CWdfDecoder.h"
#include "import/legacy/WdfHeader.h"
#include "import/legacy/WdfSignalTable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Left open on purpose: a row appends the child elements and the closing tag. This root name and
// UUID pass the header check; the rows "foreign UUID" (last digit 8 instead of 7) and "other root"
// show that both have to match.
const QByteArray kOpen = "<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df67\">";
// Names a-0.wdf, which table() creates with 3000 bytes in the header's folder. A row using this
// signal therefore passes the search for data files.
const QByteArray kSignal = "<Signals><Signal Marker=\"64\" Name=\"a\" Width=\"4\" Files=\"{a-0.wdf}\"/></Signals>";

} // namespace

class TestLegacyHeader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void table_data();
    void table();
    void findsHeaderInFolder();
    void unreadableHeader();

private:
    // Message texts since the last init(). QtTest calls init() before each data row too, so a row
    // sees just its own messages.
    QStringList m_messages;
    // Kept so that cleanup() can cut this one connection. The sender outlives the test, so without
    // the disconnect the next init() would add a second connection and record every message twice.
    QMetaObject::Connection m_channel;
};

void TestLegacyHeader::init()
{
    m_messages.clear();
    // With dialogs on, a refused header could wait for a click; the tests follow the boxes through
    // MessageChannel instead.
    VelMsgBox::SetShowDialogs(false);
    m_channel = connect(VelMsgBox::instance(), &VelMsgBox::MessageChannel, this,
                        [this](const QString& text) { m_messages.append(text); });
}

void TestLegacyHeader::cleanup()
{
    disconnect(m_channel);
}

void TestLegacyHeader::table_data()
{
    QTest::addColumn<QByteArray>("xml");
    // Passed to ReadHeaderFile. Refusals with status 0x81000102 expect their box even when this is
    // true, while "no Files, quiet" returns 0x81000001 without one.
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<QString>("box");
    // Compared after a successful read; rows with a non-zero status leave it empty because table()
    // returns before using it.
    QTest::addColumn<QString>("fields"); // BlockSize Samples Captures Trigger Timescale Encoding Folding signals
    const QByteArray close = "</Cfg>";
    // Missing elements give block size 1, no samples, 1 capture and trigger -1. Folding becomes 0
    // here, although a record that was not read holds 5.
    QTest::newRow("defaults") << kOpen + close << false << 0u << "" << "1 0 1 -1 0 0 0 0";
    // Signals come before Timing, Samples and FileFormat, and the unknown element Other is passed
    // over without a refusal.
    QTest::newRow("values, any order")
        << kOpen + kSignal + "<Timing Timescale=\"-9\" File=\"t.txt\"/><Samples Nr=\"5000\" Captures=\"2\" TriggerPosition=\"7\"/>"
                             "<FileFormat Version=\"x\" BlockSize=\"16\"/><Other/>" + close
        << false << 0u << "" << "16 5000 2 7 -9 0 0 1";
    // Both values keep their low 8 bits: 257 - 256 = 1 and 260 - 256 = 4.
    QTest::newRow("encoding and folding in 8 bits")
        << kOpen + "<Signals SignalEncoding=\"257\" Folding=\"260\"/>" + close << false << 0u << "" << "1 0 1 -1 0 1 4 0";
    // 3000000000 is above 2147483647, the highest signed 32-bit number. An empty Captures keeps
    // the default 1, but a TriggerPosition that is no number reads 0, not the default -1.
    QTest::newRow("Nr beyond 32 bits reads 0")
        << kOpen + "<Samples Nr=\"3000000000\" Captures=\"\" TriggerPosition=\"abc\"/>" + close << false << 0u << "" << "1 0 1 0 0 0 0 0";
    // The record holds the full 300. Its low 8 bits are 44, not zero; those of 256, refused in a
    // row below, are 0.
    QTest::newRow("BlockSize 300 keeps 44") << kOpen + "<FileFormat BlockSize=\"300\"/>" + close << false << 0u << "" << "300 0 1 -1 0 0 0 0";
    // The mismatch is reported at the end of the closing tag: 5 characters of <Cfg>, 3 of <a> and
    // 6 of </Cfg> make column 14.
    QTest::newRow("not XML") << QByteArray("<Cfg><a></Cfg>") << true << 0x81000102u
                             << "WDF Header File Error|tag mismatch\n\nLine : 1\nColumn : 14\n" << "";
    // The root is level 1, so the 256th <a> is level 257 and the first one too deep. The root tag
    // has 49 characters and 49 + 256 * 3 = 817, the reported column; the remaining elements do not
    // matter.
    QTest::newRow("30000 levels") << kOpen + QByteArray("<a>").repeated(30000) << true << 0x81000102u
                                  << "WDF Header File Error|elements nested deeper than 256 levels\n\nLine : 1\nColumn : 817\n"
                                  << "";
    QTest::newRow("foreign UUID, even quiet")
        << QByteArray("<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df68\"/>") << true << 0x81000102u
        << "Error|Invalid .wdf header File" << "";
    QTest::newRow("other root") << QByteArray("<Wdf UUID=\"e48e0142-400a-11e4-8514-164230d1df67\"/>") << false
                                << 0x81000102u << "Error|Invalid .wdf header File" << "";
    // Without Files the status is the one for a data file that cannot be opened, not the one for a
    // file that is not found.
    QTest::newRow("no Files") << kOpen + "<Signals><Signal Marker=\"64\" Width=\"1\"/></Signals>" + close << false
                              << 0x81000001u << "WDF Header File Error|Failed to open wdf file \n" << "";
    QTest::newRow("no Files, quiet") << kOpen + "<Signals><Signal Marker=\"64\" Width=\"1\"/></Signals>" + close << true
                                     << 0x81000001u << "" << "";
    // Names are split at the comma and not trimmed, so the second is " a-1.wdf" with its blank.
    // That gives the two blanks in the message.
    QTest::newRow("blank after a comma")
        << kOpen + "<Signals><Signal Marker=\"64\" Width=\"1\" Files=\"{a-0.wdf, a-1.wdf}\"/></Signals>" + close << false
        << 0x81000103u << "WDF Header File Error|Failed to find wdf file  a-1.wdf\n" << "";
    QTest::newRow("missing data file")
        << kOpen + "<Signals><Signal Marker=\"64\" Width=\"1\" Files=\"{zz.wdf}\"/></Signals>" + close << false
        << 0x81000103u << "WDF Header File Error|Failed to find wdf file zz.wdf\n" << "";
    // table() creates the folder sub, so the name is found and the refusal comes from opening it:
    // 0x81000001, where a missing file gives 0x81000103.
    QTest::newRow("data file a folder")
        << kOpen + "<Signals><Signal Marker=\"64\" Width=\"1\" Files=\"{sub}\"/></Signals>" + close << false
        << 0x81000001u << "WDF Header File Error|Failed to open wdf file \n" << "";
    // Refusals of headers the reader cannot use safely.
    QTest::newRow("BlockSize 0") << kOpen + "<FileFormat BlockSize=\"0\"/>" + close << true << 0x81000102u
                                 << "WDF Header File Error|Invalid block size 0\n" << "";
    QTest::newRow("BlockSize 256") << kOpen + "<FileFormat BlockSize=\"256\"/>" + close << true << 0x81000102u
                                   << "WDF Header File Error|Invalid block size 256\n" << "";
    // The status is 0x81000102, not the 0x81000103 of a missing file, though sub holds no a-0.wdf:
    // the name itself is refused before the search matters.
    QTest::newRow("file name with a slash")
        << kOpen + "<Signals><Signal Marker=\"64\" Width=\"1\" Files=\"{sub/a-0.wdf}\"/></Signals>" + close << true
        << 0x81000102u << "WDF Header File Error|Invalid file name sub/a-0.wdf\n" << "";
    QTest::newRow("file name going up")
        << kOpen + "<Signals><Signal Marker=\"64\" Width=\"1\" Files=\"{..}\"/></Signals>" + close << true
        << 0x81000102u << "WDF Header File Error|Invalid file name ..\n" << "";
    // A backslash is refused as well, even on systems where it is an ordinary character in a file
    // name.
    QTest::newRow("file name with a backslash")
        << kOpen + "<Signals><Signal Marker=\"64\" Width=\"1\" Files=\"{x\\a-0.wdf}\"/></Signals>" + close << true
        << 0x81000102u << "WDF Header File Error|Invalid file name x\\a-0.wdf\n" << "";
    // The timing file's name follows the same rule as the data files' names.
    QTest::newRow("timing file outside")
        << kOpen + "<Timing File=\"../t.txt\"/>" + close << true << 0x81000102u
        << "WDF Header File Error|Invalid file name ../t.txt\n" << "";
    // Both entries are valid alone; the second is refused because marker 64 is taken. SignalFiles
    // is keyed by marker, so two signals cannot share one.
    QTest::newRow("repeated marker") << kOpen + "<Signals><Signal Marker=\"64\" Width=\"4\" Files=\"{a-0.wdf}\"/>"
                                                "<Signal Marker=\"64\" Width=\"1\" Files=\"{a-0.wdf}\"/></Signals>" + close
                                     << true << 0x81000102u << "WDF Header File Error|Invalid signal marker 64\n" << "";
    // A missing marker reads 0, which falls under the same refusal as 63, the number just below
    // the accepted 64.
    QTest::newRow("no marker") << kOpen + "<Signals><Signal Width=\"1\" Files=\"{a-0.wdf}\"/></Signals>" + close << true
                               << 0x81000102u << "WDF Header File Error|Invalid signal marker 0\n" << "";
    QTest::newRow("marker 63") << kOpen + "<Signals><Signal Marker=\"63\" Width=\"1\" Files=\"{a-0.wdf}\"/></Signals>" + close
                               << true << 0x81000102u << "WDF Header File Error|Invalid signal marker 63\n" << "";
    // 16777216 is the first number that needs more than 24 bits.
    QTest::newRow("marker 2^24")
        << kOpen + "<Signals><Signal Marker=\"16777216\" Width=\"1\" Files=\"{a-0.wdf}\"/></Signals>" + close << true
        << 0x81000102u << "WDF Header File Error|Invalid signal marker 16777216\n" << "";
    // A missing Width reads 0, so leaving it out is refused like an explicit 0.
    QTest::newRow("width 0") << kOpen + "<Signals><Signal Marker=\"64\" Files=\"{a-0.wdf}\"/></Signals>" + close << true
                             << 0x81000102u << "WDF Header File Error|Invalid signal width 0\n" << "";
    QTest::newRow("width 16385")
        << kOpen + "<Signals><Signal Marker=\"64\" Width=\"16385\" Files=\"{a-0.wdf}\"/></Signals>" + close << true
        << 0x81000102u << "WDF Header File Error|Invalid signal width 16385\n" << "";
}

// Builds a folder with one data file, a subfolder and the row's header, reads the header, then
// checks status, boxes and record in that order.
void TestLegacyHeader::table()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, quiet);
    QFETCH(quint32, status);
    QFETCH(QString, box);
    QFETCH(QString, fields);
    QTemporaryDir dir;
    QFile data(dir.filePath("a-0.wdf"));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write(QByteArray(3000, 0));
    data.close();
    QDir(dir.path()).mkdir("sub");
    QFile hdf(dir.filePath("h.hdf"));
    QVERIFY(hdf.open(QIODevice::WriteOnly));
    hdf.write(xml);
    hdf.close();

    WdfSignalTable table;
    WdfHeader header;
    // The reader enters the signals into a table owned by the caller, so it is set before the
    // read.
    header.SignalTable = &table;
    QCOMPARE(header.ReadHeaderFile(hdf.fileName(), quiet), status);
    // The boxes reach the message channel as "title|text" through the any-thread service.
    QStringList expected;
    // Takes everything after the first bar; the title before it is not compared.
    if (!box.isEmpty())
        expected << box.section('|', 1);
    // Comparing the whole list also catches a second box, or one that should have stayed away.
    QCOMPARE(m_messages, expected);
    if (status != 0) {
        QCOMPARE(header.BlockSize, 1); // a failed read leaves the record as it was
        QCOMPARE(header.Folding, quint8(5));
        return;
    }
    const QString got = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                            .arg(header.BlockSize)
                            .arg(header.SamplesNr)
                            .arg(header.Captures)
                            .arg(header.TriggerPosition)
                            .arg(qint64(header.Timescale))
                            .arg(header.SignalEncoding)
                            .arg(header.Folding)
                            .arg(table.Count());
    QCOMPARE(got, fields);
    // The "values, any order" row is the one that gets here with a signal. The file list is stored
    // as written, braces included, while the timing file gets the header folder's path in front.
    if (table.Count() == 1) {
        QCOMPARE(header.SignalFiles.value(64), QStringLiteral("{a-0.wdf}"));
        QCOMPARE(header.BlockCounts.value(WdfHeader::Key(64, 0)), 0u); // 3000 bytes of 16 KiB blocks
        QCOMPARE(header.TimingFile, dir.path() + "/t.txt");
        QVERIFY(header.HasTimingFile);
        QCOMPARE(table.Order().at(0)->ParentId(), 0xFFFFFFFFu);
    }
}

// Covers three states of a folder: missing, without a header, and with one. The missing folder
// gives no box although quiet is false.
void TestLegacyHeader::findsHeaderInFolder()
{
    QTemporaryDir dir;
    CWdfDecoder missing;
    QCOMPARE(missing.Open(dir.filePath("nothing"), false), 0x81000003u);
    QVERIFY(m_messages.isEmpty());
    // Upper-case HDF is not a header; quiet suppresses the box.
    QFile upper(dir.filePath("x.HDF"));
    // Opening for writing creates the file, so the folder holds just a name that differs from a
    // header's in case.
    QVERIFY(upper.open(QIODevice::WriteOnly));
    upper.close();
    CWdfDecoder none;
    // The quiet call comes first, so the later comparison with a single message also shows that
    // this one added none.
    QCOMPARE(none.Open(dir.path(), true), 0x81000008u);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(none.Open(dir.path(), false), 0x81000008u);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Failed to find the header file in folder %1.\nThe folder is corrupted.").arg(dir.path())});
    QFile good(dir.filePath("y.hdf"));
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(kOpen + "<Samples Nr=\"9\"/></Cfg>");
    good.close();
    CWdfDecoder found;
    QCOMPARE(found.Open(dir.path(), false), 0u);
    // x.HDF is still in the folder and empty, so 9 samples prove that y.hdf was the file read.
    QCOMPARE(found.Header().SamplesNr, qint64(9));
}

// Reads the same missing path twice: the status stays 0x81000101 and quiet decides about the box
// alone.
void TestLegacyHeader::unreadableHeader()
{
    WdfSignalTable table;
    WdfHeader header;
    header.SignalTable = &table;
    QCOMPARE(header.ReadHeaderFile(QStringLiteral("/nonexistent/h.hdf"), true), 0x81000101u);
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(header.ReadHeaderFile(QStringLiteral("/nonexistent/h.hdf"), false), 0x81000101u);
    QCOMPARE(m_messages, QStringList{"Failed to open header file.\n"});
}

QTEST_MAIN(TestLegacyHeader)
#include "tst_LegacyHeader.moc"
