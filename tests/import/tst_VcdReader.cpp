// The VCD reader: simulator-written files against a reader of the tests' own, the reader's edge
// cases and refused inputs as one table, the files the fuzzer found, progress, cancellation and
// database write failures.

#include "ImportedDatabase.h"
#include "VcdReference.h"
#include "../fuzz/VcdFuzzHarness.h"
#include "../../bench/common/VcdBenchFile.h"
#include "support/TestFiles.h"

#include "import/VcdReader.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

namespace {

// What one import leaves behind, copied out because ImportFile destroys its reader on return.
struct Outcome
{
    // 0 after a finished import and also after a cancelled one, which is why aborted is kept
    // separately; -1 after a failure, where the error text may still be empty.
    int result = 0;
    QString error;
    bool aborted = false;
};

// pieceBytes: the pieces the reader parses side by side (0: its own size).
Outcome ImportFile(const QString& vcd, const QString& sdf, size_t pieceBytes = 0)
{
    // A new reader for each import, so no error text or cancellation carries over from one to the
    // next.
    VcdReader reader;
    reader.SetFiles(vcd, sdf);
    if (pieceBytes > 0)
        reader.SetPieceBytes(pieceBytes);
    Outcome o;
    o.result = reader.Import();
    o.error = reader.ErrorText();
    o.aborted = reader.IsAborted();
    return o;
}

// The header shared by most rows: lines 1 to 6, values from line 7 on.
const QByteArray kHeader = "$scope module top $end\n"
                           "$var wire 1 ! clk $end\n"
                           "$var wire 8 & bus [7:0] $end\n"
                           "$upscope $end\n"
                           "$enddefinitions $end\n"
                           "#0\n";

// Builds the full error text of a refused line. The content is expected as the reader reports it,
// not as the file has it: blanks at the ends are gone and a declaration's words are joined by
// single blanks. The line number counts from 1.
QString Refused(const char* kind, int line, const QString& content)
{
    return QStringLiteral("%1\nLine nr is : %2\nLine content is : %3")
        .arg(QLatin1String(kind))
        .arg(line)
        .arg(content);
}

// Child mode of this program: imports argv[2] into argv[3] with the file size limited to argv[4]
// bytes and prints the result and error text.
int LimitedImport(int argc, char** argv)
{
    // This runs in a process of its own because the size limit covers the whole process, and an
    // ordinary user cannot raise a lowered hard limit again. In the test process it would also hit
    // the files of later tests.
    QCoreApplication app(argc, argv);
    // By default this signal ends the process at the first write past the limit. Ignored, it lets
    // the write fail with an error that the reader can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = rlim_t(QByteArray(argv[4]).toLongLong());
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 100;
    const Outcome o = ImportFile(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    // Result, line break, error text: fileSizeLimit compares this output as one string, so a
    // change of format has to be made in both places.
    printf("%d\n%s", o.result, o.error.toUtf8().constData());
    return 0;
}

} // namespace

class TestVcdReader : public QObject
{
    Q_OBJECT

private slots:
    void fixturesMatchReference_data();
    void fixturesMatchReference();
    void edgeCases_data();
    void edgeCases();
    void fuzzFindings_data();
    void fuzzFindings();
    void benchShapesMatchTheText_data();
    void benchShapesMatchTheText();
    void idsFollowTheScopeTree();
    void samplesInfo();
    void progressAndPostProcessing();
    void abortStopsTheImport();
    void unreadableSource();
    void unwritableDatabase();
    void fileSizeLimit();

private:
    // One folder for all test functions and rows. Files stay until the object is destroyed, so the
    // functions use names of their own, and edgeCases, which reuses its names, removes the
    // database first.
    QTemporaryDir m_dir;
};

void TestVcdReader::fixturesMatchReference_data()
{
    QTest::addColumn<QString>("file");
    // Guards against a comparison that passes because both readers missed a signal or found no
    // values for it.
    QTest::addColumn<QStringList>("mustHave");
    // Signals whose presence shows a feature of the file (the comparison covers their values).
    QTest::newRow("icarus") << "icarus.vcd"
                            << QStringList{"/tb/clk", "/tb/u_mid/clk", "/tb/u_mid/u_leaf/clk",
                                           "/tb/xz", "/tb/count", "/tb/wide"};
    QTest::newRow("verilator") << "verilator.vcd"
                               << QStringList{"/TOP/vtb/clk", "/TOP/vtb/u_leaf/clk",
                                              "/TOP/vtb/wide", "/TOP/vtb/u_leaf/d"};
    QTest::newRow("ghdl") << "ghdl.vcd"
                          << QStringList{"/gtb/data[7:0]", "/gtb/nibble[0:3]", "/gtb/tri",
                                         "/gtb/u_leaf/q[7:0]", "/gtb/n"};
    QTest::newRow("bit by bit") << "bitblast.hand.vcd"
                                << QStringList{"/top/d", "/top/inner/d0_alias", "/top/inner/mem[1]"};
}

// Imports a fixture, reads the same text with the independent reader and compares names, widths,
// flags and value changes. The import has to succeed first, since the database is read back from
// the file it wrote.
void TestVcdReader::fixturesMatchReference()
{
    QFETCH(QString, file);
    QFETCH(QStringList, mustHave);
    const QString vcd = QStringLiteral(VEL_TEST_FIXTURES "/vcd/") + file;
    const QString sdf = m_dir.filePath(file + ".sdf");
    const Outcome o = ImportFile(vcd, sdf);
    QCOMPARE(o.error, QString());
    QCOMPARE(o.result, 0);

    const auto expected = VcdReference::Read(TestFiles::Read(vcd));
    const ImportedDatabase::Database db = ImportedDatabase::Read(sdf);
    QCOMPARE(db.openResult, 0);
    // Equal key lists mean that no signal is missing and none was added; the loop below then needs
    // to walk one side only.
    QCOMPARE(db.signalMap.keys(), expected.keys());
    quint64 lastChange = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const ImportedDatabase::Signal& got = db.signalMap.value(it.key());
        QVERIFY2(got.width == it.value().width, qPrintable(it.key()));
        // Flag 1 is for a one-bit variable declared as such. Vectors get 2, and so does a bus put
        // together from single bits, whatever its width.
        QCOMPARE(got.flags, quint32(got.width == 1 && it.value().bitIds.isEmpty() ? 1 : 2));
        QCOMPARE(ImportedDatabase::Text(got.changes), ImportedDatabase::Text(it.value().changes));
        if (!got.changes.isEmpty())
            lastChange = qMax(lastChange, got.changes.last().time);
    }
    for (const QString& name : mustHave) {
        QVERIFY2(expected.contains(name), qPrintable(name));
        QVERIFY2(!expected.value(name).changes.isEmpty(), qPrintable(name));
    }
    // The sample count lies above the last change because times count from 0: a change at time
    // 1000 needs at least 1001 samples.
    QVERIFY(db.samples > lastChange);
    // Each fixture runs past 10^12, far above 2^32, so a time cut to 32 bits would show in the
    // comparison.
    QVERIFY(db.samples > Q_UINT64_C(1000000000000));
}

// Rows hold a text, the exact error text and the expected values. An empty error means the import
// has to succeed; with an error the expected list stays empty, as nothing is read back.
void TestVcdReader::edgeCases_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    // "name: changes" of signals to check after a successful import.
    QTest::addColumn<QStringList>("expected");

    // Three one-bit variables with the same name and the bit numbers 0 to 2 become one signal
    // /top/d, 3 bits wide.
    const QByteArray bits = "$scope module top $end\n"
                            "$var wire 1 i d [0] $end\n"
                            "$var wire 1 j d [1] $end\n"
                            "$var wire 1 k d [2] $end\n"
                            "$upscope $end\n"
                            "$enddefinitions $end\n";
    // Bits 0 and 2 set give 101 = 5, clearing bit 0 gives 100 = 4, setting bit 1 gives 110 = 6.
    // The 1k at time 3 changes nothing, so no change is expected there.
    QTest::newRow("bus from bits: reported bits set, the others keep their value")
        << bits + "#0\n1i\n1k\n#1\n0i\n#2\n1j\n#3\n"
        << QString() << QStringList{"/top/d: 0=5,1=4,2=6"};
    // b1x1z reads as 1010 = a. The short b1 is filled with zeros on the left, so it replaces the
    // whole value and does not keep the older upper bits.
    QTest::newRow("vector bits, x and z clear")
        << kHeader + "b101 &\n#1\nb1x1z &\n#2\nb1 &\n" << QString()
        << QStringList{"/top/bus: 0=5,1=a,2=1"};
    // Just the character 1 sets a bit: b1z1x0101 is 10100101 = a5, and of XZUWLH-1 the last
    // character alone counts, H included among the zeros. The 3-character value after ff checks
    // that no upper bits remain.
    QTest::newRow("eight characters at once")
        << kHeader + "b1z1x0101 &\n#1\nbXZUWLH-1 &\n#2\nb11111111 &\n#3\nb0z1 &\n" << QString()
        << QStringList{"/top/bus: 0=a5,1=1,2=ff,3=1"};
    QTest::newRow("two values at time 0: the last holds")
        << kHeader + "0!\n1!\n#3\n0!\n" << QString() << QStringList{"/top/clk: 0=1,3=0"};
    // At time 5 the value goes 1, 0, 1 and one change is kept, not three.
    QTest::newRow("two values at a later time: the last holds")
        << kHeader + "0!\n#5\n1!\n0!\n1!\n#6\n0!\n" << QString()
        << QStringList{"/top/clk: 0=0,5=1,6=0"};
    // The first $end closes the comment, with the $var inside it, so the $scope line after it is
    // read again.
    QTest::newRow("comment blocks are skipped")
        << QByteArray("$comment\n $var wire 1 ? fake $end\n$scope module top $end\n"
                      "$var wire 1 ! clk $end\n$upscope $end\n$enddefinitions $end\n#0\n1!\n")
        << QString() << QStringList{"/top/clk: 0=1"};
    // Both ways of writing the timescale leave the times as they are in the file: #10 is stored as
    // 10.
    QTest::newRow("timescale with a blank")
        << "$timescale 1 ns $end\n" + kHeader + "1!\n#10\n0!\n" << QString()
        << QStringList{"/top/clk: 0=1,10=0"};
    QTest::newRow("timescale without a blank")
        << "$timescale 1ns $end\n" + kHeader + "1!\n#10\n0!\n" << QString()
        << QStringList{"/top/clk: 0=1,10=0"};
    QTest::newRow("one identifier for several names: all get the values")
        << QByteArray("$scope module a $end\n$var wire 1 ! clk $end\n$scope module b $end\n"
                      "$var wire 1 ! clk_in $end\n$var wire 1 ! also $end\n$upscope $end\n"
                      "$upscope $end\n$enddefinitions $end\n#0\n1!\n#2\n0!\n")
        << QString()
        << QStringList{"/a/clk: 0=1,2=0", "/a/b/clk_in: 0=1,2=0", "/a/b/also: 0=1,2=0"};
    // The scalar counts as the vector 1 filled with zeros: f0 becomes 1, not f1.
    QTest::newRow("a scalar on a vector variable clears the other bits")
        << kHeader + "b11110000 &\n#1\n1&\n" << QString() << QStringList{"/top/bus: 0=f0,1=1"};
    // A 1 with 16383 zeros is 16384 bits, or 4096 hex digits: an 8 and 4095 zeros.
    QTest::newRow("widest value")
        << "$var wire 16384 & w $end\n$enddefinitions $end\n#0\nb1" + QByteArray(16383, '0') + " &\n"
        << QString() << QStringList{QStringLiteral("/w: 0=8") + QString(4095, QLatin1Char('0'))};
    // 72057594037927935 is 2^56 - 1, the last time accepted; the row "time 2^56" has the first one
    // refused.
    QTest::newRow("highest time")
        << kHeader + "1!\n#72057594037927935\n0!\n" << QString()
        << QStringList{"/top/clk: 0=1,72057594037927935=0"};
    // Cutting 3 characters removes the "#0" line, so the text ends with the declarations. Both
    // signals still get a value at time 0.
    QTest::newRow("signals never reported read 0")
        << kHeader.left(kHeader.size() - 3) << QString()
        << QStringList{"/top/clk: 0=0", "/top/bus: 0=0"};
    // Bit 1 alone gives 2, with the bits not yet reported taken as 0. The first entry is at time
    // 4, none is added at time 0.
    QTest::newRow("a bus from bits gets a value when any bit is reported")
        << bits + "#0\n#4\n1j\n" << QString() << QStringList{"/top/d: 4=2"};

    // Values before the first time line are at time 0.
    const QByteArray noTime = kHeader.left(kHeader.size() - 3);
    QTest::newRow("values before the first time line")
        << noTime + "1!\nb11 &\n#5\n0!\n" << QString()
        << QStringList{"/top/clk: 0=1,5=0", "/top/bus: 0=3"};
    // The $dumpvars and $end lines carry no value and are passed over; blanks before a value line
    // do not matter.
    QTest::newRow("indented $dumpvars before the first time line")
        << noTime + "  $dumpvars\n  1!\n  b101 &\n  $end\n#5\n0!\n" << QString()
        << QStringList{"/top/clk: 0=1,5=0", "/top/bus: 0=5"};
    QTest::newRow("indented first time line")
        << noTime + " #0\n1!\nb1 &\n #5\n0!\n" << QString()
        << QStringList{"/top/clk: 0=1,5=0", "/top/bus: 0=1"};

    // One identifier for variables of 16, 12 and 1 bits: each keeps only its own bits, and a
    // scalar on a vector wider than 8 bits clears all its other bits.
    const QByteArray shared = "#0\nb1111111111111111 !\n#1\n0!\n#2\nb1010101010101010 !\n#3\n1!\n"
                              "#4\nb110000000011 !\n";
    // Each variable takes the low bits: aaaa gives aaa for 12 bits and 0 for one bit. w1 has no
    // entry at times 2 and 4 because its value stays the same there, 0 and then 1.
    const QStringList sharedValues{"/w16: 0=ffff,1=0,2=aaaa,3=1,4=c03",
                                   "/w12: 0=fff,1=0,2=aaa,3=1,4=c03", "/w1: 0=1,1=0,3=1"};
    // This row and the next expect the same values, so the order in which variables of different
    // widths share an identifier must not matter.
    QTest::newRow("one identifier for 16, 12 and 1 bits, widest first")
        << QByteArray("$var wire 16 ! w16 [15:0] $end\n$var wire 12 ! w12 [11:0] $end\n"
                      "$var wire 1 ! w1 $end\n$enddefinitions $end\n") + shared
        << QString() << sharedValues;
    QTest::newRow("one identifier for 16, 12 and 1 bits, narrowest first")
        << QByteArray("$var wire 1 ! w1 $end\n$var wire 12 ! w12 [11:0] $end\n"
                      "$var wire 16 ! w16 [15:0] $end\n$enddefinitions $end\n") + shared
        << QString() << sharedValues;

    // Scopes nest up to 1024 deep.
    auto nested = [](int depth) {
        QByteArray text;
        for (int i = 0; i < depth; ++i)
            text += "$scope module s $end\n";
        text += "$var wire 1 ! x $end\n";
        for (int i = 0; i < depth; ++i)
            text += "$upscope $end\n";
        return text + "$enddefinitions $end\n#0\n1!\n";
    };
    QString deepest;
    for (int i = 0; i < 1024; ++i)
        deepest += QStringLiteral("/s");
    QTest::newRow("scopes 1024 deep") << nested(1024) << QString()
                                      << QStringList{deepest + QStringLiteral("/x: 0=1")};
    for (int depth : {1025, 20000}) {
        QTest::newRow(qPrintable(QStringLiteral("scopes %1 deep").arg(depth)))
            << nested(depth)
            << Refused("Scopes nested deeper than 1024 levels are not supported.", 1025,
                       "$scope module s $end")
            << QStringList();
    }

    // Refused value lines.
    QTest::newRow("real value") << kHeader + "1!\nr1.5 &\n"
                                << Refused("Real values are not supported.", 8, "r1.5 &")
                                << QStringList();
    QTest::newRow("string value") << kHeader + "sabc &\n"
                                  << Refused("String values are not supported.", 7, "sabc &")
                                  << QStringList();
    QTest::newRow("undeclared identifier") << kHeader + "1!\n  1?  \n"
                                           << Refused("Syntax error.", 8, "1?") << QStringList();
    // Nine digits for the 8-bit bus. Shorter values are filled up, longer ones are refused and not
    // cut.
    QTest::newRow("vector longer than its variable")
        << kHeader + "b101010101 &\n" << Refused("Syntax error.", 7, "b101010101 &") << QStringList();
    QTest::newRow("vector without identifier")
        << kHeader + "b1010\n" << Refused("Syntax error.", 7, "b1010") << QStringList();
    QTest::newRow("scalar without identifier")
        << kHeader + "1\n" << Refused("Syntax error.", 7, "1") << QStringList();
    // #4 after #5 is refused at its own line, 9, after the 6 header lines, #5 and 1!.
    QTest::newRow("time going back") << kHeader + "#5\n1!\n#4\n"
                                     << Refused("Syntax error.", 9, "#4") << QStringList();
    QTest::newRow("time not a number") << kHeader + "#abc\n"
                                       << Refused("Syntax error.", 7, "#abc") << QStringList();
    QTest::newRow("time 2^56") << kHeader + "#72057594037927936\n"
                               << Refused("Syntax error.", 7, "#72057594037927936") << QStringList();
    QTest::newRow("time 2^60") << kHeader + "#1152921504606846976\n"
                               << Refused("Syntax error.", 7, "#1152921504606846976")
                               << QStringList();
    // The number does not fit into 64 bits, so it has to be refused and not wrap round to a
    // smaller time that looks valid.
    QTest::newRow("time past 64 bits") << kHeader + "#123456789012345678901234\n"
                                       << Refused("Syntax error.", 7, "#123456789012345678901234")
                                       << QStringList();
    QTest::newRow("first time going nowhere")
        << kHeader.left(kHeader.size() - 3) + "#x\n" << Refused("Syntax error.", 6, "#x")
        << QStringList();
    // The reported content stops after 1024 characters, here the b and 1023 digits, followed by
    // three dots, so a huge line does not make a huge message.
    const QByteArray digits = "b" + QByteArray(20000, '1') + " &";
    QTest::newRow("20000-digit vector")
        << kHeader + digits + "\n"
        << Refused("Syntax error.", 7, QString::fromLatin1(digits.left(1024)) + "...")
        << QStringList();
    // The content is decoded as UTF-8, so the byte ff, which is not valid there, becomes the
    // replacement character on both sides of the comparison.
    QTest::newRow("binary garbage") << kHeader + QByteArray("\x01\xff\x7f garbage\n")
                                    << Refused("Syntax error.", 7, QString::fromUtf8("\x01\xff\x7f garbage"))
                                    << QStringList();

    // Refused declarations: nothing is written. A width that is a number beyond the widths a
    // variable may have names them; any other word is no width.
    const struct
    {
        // The width is kept as text because some of these words are no number or do not fit into
        // an integer. The refusal cuts a long one to 20 characters and three dots.
        const char* width;
        const char* refusal;
    } widths[] = {
        {"0", "The width 0 is not supported: a variable is 1 to 16384 bits wide."},
        {"16385", "The width 16385 is not supported: a variable is 1 to 16384 bits wide."},
        {"10000000000", "The width 10000000000 is not supported: a variable is 1 to 16384 bits wide."},
        {"123456789012345678901234", "The width 12345678901234567890... is not supported: a variable is 1 to 16384 "
                                     "bits wide."},
        {"-1", "Syntax error."},
        {"abc", "Syntax error."},
        {"", "Syntax error."},
    };
    for (const auto& w : widths) {
        // An empty width leaves two blanks in a row. simplified() joins them into one, which
        // matches how the reader reports a declaration.
        const QByteArray var = QByteArray("$var wire ") + w.width + " ! clk $end";
        QTest::newRow(qPrintable(QStringLiteral("width '%1'").arg(w.width)))
            << "$scope module top $end\n" + var + "\n$enddefinitions $end\n#0\n1!\n"
            << Refused(w.refusal, 2, QString::fromLatin1(var.simplified())) << QStringList();
    }
    // A bus declared bit by bit: its bits are numbered below the widest variable's width.
    for (const char* bit : {"16384", "+16384", "100000"}) {
        // The highest bit number accepted is 16383, since bits count from 0. A leading plus is
        // read as part of the number: the message names 16384, while the line content keeps the
        // plus.
        const QByteArray var = QByteArray("$var wire 1 i d [") + bit + "] $end";
        QTest::newRow(qPrintable(QStringLiteral("bit number %1").arg(bit)))
            << var + "\n$enddefinitions $end\n"
            << Refused(qPrintable(QStringLiteral("The bit number %1 is not supported: a variable is 1 to 16384 bits wide.")
                                      .arg(QString(bit).remove('+'))),
                       1, QString::fromLatin1(var))
            << QStringList();
    }
    QTest::newRow("declaration without name")
        << QByteArray("$var wire 1 ! $end\n$enddefinitions $end\n")
        << Refused("Syntax error.", 1, "$var wire 1 ! $end") << QStringList();
    // A declaration may run over several lines. The refusal names the line where it ends, 2, and
    // shows its words joined into one line.
    QTest::newRow("scope without name")
        << QByteArray("$scope module\n$end\n$enddefinitions $end\n")
        << Refused("Syntax error.", 2, "$scope module $end") << QStringList();
    QTest::newRow("upscope without scope")
        << QByteArray("$var wire 1 ! a $end\n$upscope $end\n$enddefinitions $end\n")
        << Refused("Syntax error.", 2, "$upscope $end") << QStringList();
    // Two declared bits make a bus of 2 bits, so bit 5 has no place in it. Numbers may come in
    // falling order, as [1] before [0] in idsFollowTheScopeTree, but they have to fit.
    QTest::newRow("bit number past the bus width")
        << QByteArray("$var wire 1 i d [0] $end\n$var wire 1 j d [5] $end\n$enddefinitions $end\n")
        << Refused("Syntax error.", 2, "$var wire 1 j d [5] $end") << QStringList();
    QTest::newRow("negative bit number")
        << QByteArray("$var wire 1 i d [-1] $end\n$enddefinitions $end\n")
        << Refused("Syntax error.", 1, "$var wire 1 i d [-1] $end") << QStringList();
}

// Imports each text three times with different piece sizes. Values, error text and line numbers
// have to be the same wherever the pieces end, so a row states one outcome for all of them.
void TestVcdReader::edgeCases()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QFETCH(QStringList, expected);
    const QString vcd = m_dir.filePath(QStringLiteral("edge.vcd"));
    const QString sdf = m_dir.filePath(QStringLiteral("edge.sdf"));
    QVERIFY(TestFiles::Write(vcd, text));
    // The value section in one piece, a piece per line, and pieces ending anywhere.
    for (size_t pieceBytes : {size_t(0), size_t(1), size_t(23)}) {
        // Removes the database of the previous round or row; otherwise an import that wrote
        // nothing could be checked against the old file.
        QFile::remove(sdf);
        const Outcome o = ImportFile(vcd, sdf, pieceBytes);
        QCOMPARE(o.error, error);
        QCOMPARE(o.result, error.isEmpty() ? 0 : -1);
        if (!error.isEmpty())
            continue;
        const ImportedDatabase::Database db = ImportedDatabase::Read(sdf);
        QCOMPARE(db.openResult, 0);
        for (const QString& line : expected) {
            // Splits at the first colon and blank; the part before it is the signal's full path.
            // Signals that are not listed are not checked.
            const QString name = line.section(QStringLiteral(": "), 0, 0);
            QVERIFY2(db.signalMap.contains(name), qPrintable(name));
            // The name goes in front again so that a failure prints which signal differs.
            QCOMPARE(name + ": " + ImportedDatabase::Text(db.signalMap.value(name).changes), line);
        }
    }
}

void TestVcdReader::fuzzFindings_data()
{
    QTest::addColumn<QByteArray>("text");
    // Each file in this folder becomes a row under its file name, so a new finding is covered by
    // adding its file, without a change here.
    const QDir dir(QStringLiteral(VEL_TEST_FIXTURES "/fuzz/vcd_import"));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << TestFiles::Read(dir.filePath(name));
    // Each signal's buffer once took room for 1024 values up front: 2.3 GB for these 48 KB.
    QByteArray wide;
    // 1100 signals * 1024 values * 2048 bytes per value is the 2.3 GB above. Room has to grow with
    // the values that arrive, and here one signal of the 1100 gets one.
    for (int i = 0; i < 1100; ++i)
        wide += "$var wire 16384 v" + QByteArray::number(i) + " w" + QByteArray::number(i) + " $end\n";
    wide += "$enddefinitions $end\n#1\nb1" + QByteArray(16383, '0') + " v7\n";
    QTest::newRow("1100 variables of 16384 bits") << wide;
}

void TestVcdReader::fuzzFindings()
{
    // Each file once broke the import: too much memory, lost values, a crash.
    QFETCH(QByteArray, text);
    // The harness returns a description of what went wrong, so an empty string is the pass. The
    // second call repeats the check with 97 as a further setting.
    QCOMPARE(VcdFuzz::Run(text, m_dir.path()), QString());
    QCOMPARE(VcdFuzz::Run(text, m_dir.path(), 97), QString());
}

void TestVcdReader::benchShapesMatchTheText_data()
{
    QTest::addColumn<int>("signalCount");
    // Steps fall as signals grow, which keeps the files small: 200 * 3000 and 2000 * 300 are both
    // 600000, 8000 * 40 is 320000.
    QTest::addColumn<int>("steps");
    // The benchmark's three shapes, small: few signals changing often, thousands of signals.
    QTest::newRow("200 signals") << 200 << 3000;
    QTest::newRow("2000 signals") << 2000 << 300;
    QTest::newRow("8000 signals") << 8000 << 40;
}

void TestVcdReader::benchShapesMatchTheText()
{
    QFETCH(int, signalCount);
    QFETCH(int, steps);
    const QString vcd = m_dir.filePath(QStringLiteral("shape.vcd"));
    // Generate takes the steps before the signal count, the reverse of the columns. A result that
    // is not above 0 stops the row before an empty or missing file is compared.
    QVERIFY(VcdBenchFile::Generate(vcd, quint64(steps), signalCount) > 0);
    const QByteArray text = TestFiles::Read(vcd);
    QCOMPARE(VcdFuzz::Run(text, m_dir.path()), QString());
    QCOMPARE(VcdFuzz::Run(text, m_dir.path(), 4096), QString());
}

// The text mixes the order on purpose: tail is declared after scope top closes, and late after
// scope sub. Bits 1 and 0 of d are split by an empty scope and still form one bus. The identifiers
// # and $ are characters that also begin time lines and keywords.
void TestVcdReader::idsFollowTheScopeTree()
{
    // A scope's variables come before its child scopes; ids count from 1 in that order.
    const QByteArray text = "$var wire 1 ! clk $end\n"
                            "$scope module top $end\n"
                            "$scope module sub $end\n$var wire 4 # data [3:0] $end\n$upscope $end\n"
                            "$var wire 1 i d [1] $end\n"
                            "$scope module empty $end\n$upscope $end\n"
                            "$var wire 1 j d [0] $end\n"
                            "$var wire 1 $ late $end\n"
                            "$upscope $end\n"
                            "$var wire 2 % tail [1:0] $end\n"
                            "$enddefinitions $end\n#0\n1!\n";
    const QString vcd = m_dir.filePath(QStringLiteral("ids.vcd"));
    const QString sdf = m_dir.filePath(QStringLiteral("ids.sdf"));
    QVERIFY(TestFiles::Write(vcd, text));
    QCOMPARE(ImportFile(vcd, sdf).result, 0);
    const ImportedDatabase::Database db = ImportedDatabase::Read(sdf);
    QCOMPARE(db.openResult, 0);
    // clk and tail belong to the root and get 1 and 2, then d and late in top get 3 and 4, and
    // data in the child scope gets 5.
    const QStringList order{"/clk", "/tail", "/top/d", "/top/late", "/top/sub/data"};
    // The size check shows that the scope without variables added nothing and that the two bits of
    // d count as one signal.
    QCOMPARE(db.signalMap.size(), order.size());
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(db.signalMap.value(order[i]).id, quint32(i + 1));
    QCOMPARE(db.signalMap.value("/clk").flags, quint32(1));
    QCOMPARE(db.signalMap.value("/top/d").flags, quint32(2));
    QCOMPARE(db.signalMap.value("/top/d").width, 2);
}

// The file ends with a time line that has no values. It still counts: the last time is 1000, so
// there are 1001 samples, not the 401 up to the last change.
void TestVcdReader::samplesInfo()
{
    const QString vcd = m_dir.filePath(QStringLiteral("samples.vcd"));
    const QString sdf = m_dir.filePath(QStringLiteral("samples.sdf"));
    QVERIFY(TestFiles::Write(vcd, kHeader + "1!\n#400\n0!\n#1000\n"));
    QCOMPARE(ImportFile(vcd, sdf).result, 0);
    const ImportedDatabase::Database db = ImportedDatabase::Read(sdf);
    QCOMPARE(db.openResult, 0);
    QCOMPARE(db.samples, quint64(1001));
    QCOMPARE(db.captures, quint64(1));
    QCOMPARE(db.trigger, quint64(0));
}

void TestVcdReader::progressAndPostProcessing()
{
    QByteArray text = kHeader;
    // Odd times set the clock and even ones clear it, so each of the 3000 steps is a real change.
    for (int t = 1; t <= 3000; ++t)
        text += "#" + QByteArray::number(t) + "\n" + (t % 2 ? "1!\n" : "0!\n");
    const QString vcd = m_dir.filePath(QStringLiteral("progress.vcd"));
    QVERIFY(TestFiles::Write(vcd, text));
    VcdReader reader;
    reader.SetFiles(vcd, m_dir.filePath(QStringLiteral("progress.sdf")));
    QVector<int> values;
    QStringList texts;
    QVector<bool> busy;
    // No event loop runs between Import() and the checks. A signal sent from another thread would
    // be queued and missing from the lists, so the reader has to send its progress from the thread
    // that called Import().
    connect(&reader, &VcdReader::ProgressValue, this, [&](quint8 v) { values.append(v); });
    connect(&reader, &VcdReader::ProgressText, this, [&](const QString& t) { texts.append(t); });
    connect(&reader, &VcdReader::ProgressBusy, this, [&](bool b) { busy.append(b); });
    QCOMPARE(reader.Import(), 0);
    // The percentages 0 to 100 make 101 values. With the loop below this demands each one once, in
    // rising order, with no step skipped.
    QCOMPARE(values.size(), 101);
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(values[i], i);
    QCOMPARE(texts, QStringList{"Post processing..."});
    // Busy is reported once, as true, and is not taken back at the end of the import.
    QCOMPARE(busy, QVector<bool>{true});
}

// Cancels from inside a progress handler, which runs while Import() is still working, so Abort()
// has to be usable at that point.
void TestVcdReader::abortStopsTheImport()
{
    QByteArray text = kHeader;
    for (int t = 1; t <= 3000; ++t)
        text += "#" + QByteArray::number(t) + "\nb" + QByteArray::number(t % 256, 2) + " &\n";
    const QString vcd = m_dir.filePath(QStringLiteral("abort.vcd"));
    QVERIFY(TestFiles::Write(vcd, text));
    VcdReader reader;
    reader.SetFiles(vcd, m_dir.filePath(QStringLiteral("abort.sdf")));
    QStringList texts;
    connect(&reader, &VcdReader::ProgressValue, this, [&](quint8 v) {
        // Halfway, so that part of the values is already read and the rest still has to be left
        // out.
        if (v == 50)
            reader.Abort();
    });
    connect(&reader, &VcdReader::ProgressText, this, [&](const QString& t) { texts.append(t); });
    // A cancellation is not a failure: the result is 0 and the error text empty, and IsAborted()
    // is what tells it from a finished import.
    QCOMPARE(reader.Import(), 0);
    QVERIFY(reader.IsAborted());
    QCOMPARE(reader.ErrorText(), QString());
    QVERIFY(texts.isEmpty()); // no post-processing after a cancellation
}

// A source that cannot be read gives -1, for a missing file without an error text, and must not
// leave a database behind. Both imports use the same target, so the first check for the file has
// to hold before the second means something.
void TestVcdReader::unreadableSource()
{
    const QString sdf = m_dir.filePath(QStringLiteral("unreadable.sdf"));
    const Outcome missing = ImportFile(m_dir.filePath(QStringLiteral("missing.vcd")), sdf);
    QCOMPARE(missing.result, -1);
    QCOMPARE(missing.error, QString());
    QVERIFY(!QFile::exists(sdf));
    // A folder opens on some systems but cannot be read.
    const Outcome folder = ImportFile(m_dir.path(), sdf);
    QCOMPARE(folder.result, -1);
    QVERIFY(!QFile::exists(sdf));
}

void TestVcdReader::unwritableDatabase()
{
    const QString vcd = m_dir.filePath(QStringLiteral("unwritable.vcd"));
    QVERIFY(TestFiles::Write(vcd, kHeader + "1!\n#5\n0!\n"));
    // Below a regular file: no one can create it.
    const QString notAFolder = m_dir.filePath(QStringLiteral("plain-file"));
    QVERIFY(TestFiles::Write(notAFolder, "x"));
    // The path runs through a regular file, so creating the database fails for the superuser too
    // and the list has at least one target for every user.
    QStringList targets{notAFolder + "/x.sdf"};
    // A read-only folder stops everyone but the superuser.
    const QString readOnly = m_dir.filePath(QStringLiteral("read-only"));
    QVERIFY(QDir().mkpath(readOnly));
    // Reading and entering stay allowed; without write permission no file can be created in the
    // folder.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    if (geteuid() != 0)
        targets << readOnly + "/x.sdf";
    for (const QString& sdf : targets) {
        const Outcome o = ImportFile(vcd, sdf);
        QCOMPARE(o.result, -1);
        // The text names the target path and has no line number or content, unlike the refusals of
        // the source.
        QCOMPARE(o.error, QStringLiteral("Failed to write the signal database file %1.").arg(sdf));
    }
    // Gives the write permission back so that the clean-up of the temporary folder meets no folder
    // it may not change.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Covers a write that fails in the middle of an import, where unwritableDatabase covers a file
// that cannot be created at all. The parent writes the source first, so the limit applies to the
// child's database only.
void TestVcdReader::fileSizeLimit()
{
    // Enough values that the database outgrows 16 KiB.
    QByteArray text = kHeader;
    // 37 is odd, so t * 37 modulo 256 differs from step to step (37, 74, 111 and so on) and none
    // of the 40000 values is dropped as a repeat.
    for (int t = 1; t <= 40000; ++t)
        text += "#" + QByteArray::number(t * 3) + "\nb" + QByteArray::number((t * 37) % 256, 2) + " &\n";
    const QString vcd = m_dir.filePath(QStringLiteral("limit.vcd"));
    const QString sdf = m_dir.filePath(QStringLiteral("limit.sdf"));
    QVERIFY(TestFiles::Write(vcd, text));
    QProcess child;
    // Starts this same program again. With the program name these four arguments make the argc of
    // 5 that main() looks for.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--limited-import"), vcd, sdf, QStringLiteral("16384")});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // The -1 and the error text come from the child's output; the same message as for a file that
    // cannot be created is expected.
    QCOMPARE(out, QStringLiteral("-1\nFailed to write the signal database file %1.").arg(sdf));
}

int main(int argc, char** argv)
{
    // Decided before the application object is made, because LimitedImport creates its own and a
    // process may have just one. QtTest would also take these arguments for names of test
    // functions.
    if (argc == 5 && QByteArray(argv[1]) == "--limited-import")
        return LimitedImport(argc, argv);
    QCoreApplication app(argc, argv);
    TestVcdReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_VcdReader.moc"
