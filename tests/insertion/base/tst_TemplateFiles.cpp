/*
 * Checks the three writers of generated project files: TclFile builds a script line by line,
 * TemplateText loads a template and fills its tags, and XmlFile loads a system file and sets
 * single values in it. Most tests write an input file, run one writer on it and compare the
 * resulting bytes or document. The functions under test report failure through return values, so
 * these are compared as well. Tests share one temporary folder and reuse file names, so each
 * writes its own input before loading it.
 */
#include "insertion/base/TclFile.h"
#include "insertion/base/TemplateText.h"
#include "insertion/base/XmlFile.h"
#include "support/OutsideTools.h"
#include "support/SystemCallFaults.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {

// A system file with decoys around the parameters a generator sets: a "parameter" of the same
// name directly under "system", one under a module that is not directly under "system", one
// nested deeper inside the module, and a second qualifying one after the first.
const char *const SystemFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<system name="vdr_xcvr_tx">
 <parameter name="GUI_Depth" value="system level"/>
 <group>
  <module name="outside" kind="k">
   <parameter name="GUI_Depth" value="wrong module"/>
  </module>
 </group>
 <module name="inside" kind="k">
  <wrapper>
   <parameter name="GUI_Depth" value="nested"/>
  </wrapper>
  <parameter value="no name"/>
  <parameter name="gui_depth" value="other case"/>
  <parameter name="GUI_Depth" value="256"/>
  <parameter name="GUI_Depth" value="second"/>
  <parameter name="Text"><!-- kept -->old<b/>tail</parameter>
  <parameter name="Empty"/>
 </module>
</system>
)";

} // namespace

// Holds no state between tests except the folder, so the tests do not depend on their order.
class TestTemplateFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void tclFileWritesLines();
    void tclFileOpenFailsWithoutFolder();
    void aFileTheDiskCutsShortIsAFailureThatSaysWhy_data();
    void aFileTheDiskCutsShortIsAFailureThatSaysWhy();

    void formatDouble_data();
    void formatDouble();
    void templateReplacesEveryOccurrence();
    void templateKeepsMissingTags();
    void templateWritesLatin1AndLf();
    void templateLoadFailureKeepsText();
    void templateValuesStayOneWord_data();
    void templateValuesStayOneWord();

    void setValueChangesOnlyTheQualifyingElement();
    void setValueOfTextValuedElements();
    void setValueWithoutMatchLeavesDocument();
    void xmlLoadResults();
    void savedSystemFileIsWellFormed();

private:
    // Only joins the name to the folder; it creates nothing, so a name such as
    // missing/ip_project.tcl points into a folder that does not exist.
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestTemplateFiles::init()
{
    QVERIFY(m_dir.isValid());
}

void TestTemplateFiles::tclFileWritesLines()
{
    const QString path = Path(QStringLiteral("ip_project.tcl"));
    // Puts content in place first, so the exact comparison at the end shows that Open starts the
    // file afresh and does not append.
    QVERIFY(TestFiles::Write(path, "old content that is longer than the new one\n"));
    TclFile file;
    QCOMPARE(file.Open(path), 0);
    QCOMPARE(file.FileName(), path);
    file.WriteLine(QStringLiteral("project_new vdr_top"));
    // Adds two line feeds to the one that ended the line before, which gives the three in a row
    // expected below: two empty lines.
    file.WriteNewLines(2);
    file.WriteLines({QStringLiteral("# Add source files"), QStringLiteral("load_package flow")});
    file.Close();
    file.Close(); // closing twice is harmless
    QCOMPARE(TestFiles::Read(path),
             QByteArray("project_new vdr_top\n\n\n# Add source files\nload_package flow\n"));
}

void TestTemplateFiles::tclFileOpenFailsWithoutFolder()
{
    TclFile file;
    const QString path = Path(QStringLiteral("missing/ip_project.tcl"));
    QCOMPARE(file.Open(path), -1);
    // The name is kept although the open failed, so a caller can still name the file in a message.
    QCOMPARE(file.FileName(), path);
    // Writing and closing after a failed open must do no harm: the line is dropped and no file
    // appears.
    file.WriteLine(QStringLiteral("lost"));
    file.Close();
    QVERIFY(!QFile::exists(path));
}

void TestTemplateFiles::aFileTheDiskCutsShortIsAFailureThatSaysWhy_data()
{
    // Picks the class that writes: "tcl", "template", or any other value for the XML file.
    QTest::addColumn<QString>("writer");
    // "write" makes the write itself fail, "fsync" only the later sync, when the data has already
    // been handed to the system.
    QTest::addColumn<QString>("fault");
    // The system's own text for ENOSPC or EIO, which the message must carry.
    QTest::addColumn<QString>("reason");
    QTest::newRow("Tcl script, full disk") << "tcl" << "write" << "No space left on device";
    QTest::newRow("Tcl script, the sync fails") << "tcl" << "fsync" << "Input/output error";
    QTest::newRow("template text, full disk") << "template" << "write" << "No space left on device";
    QTest::newRow("system file, the sync fails") << "xml" << "fsync" << "Input/output error";
}

// Each file is small, one write that the disk cuts short (as in a buffer's last flush): the writer
// fails with the file and the system's reason, and the earlier file stays as it was.
void TestTemplateFiles::aFileTheDiskCutsShortIsAFailureThatSaysWhy()
{
    QFETCH(QString, writer);
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("generated.file"));
    const QByteArray earlier = "an earlier file\n";
    QVERIFY(TestFiles::Write(path, earlier));
    TclFile script;
    TemplateText text;
    XmlFile system;
    // Template and XML file are loaded before the faults begin, so that only the saving can fail.
    // The input is removed again because the last check expects a single file in the folder.
    QVERIFY(TestFiles::Write(dir.filePath("in.txt"), QByteArray(SystemFile)));
    QCOMPARE(text.Load(dir.filePath("in.txt")), 0);
    QCOMPARE(system.Load(dir.filePath("in.txt")), 0);
    QVERIFY(QFile::remove(dir.filePath("in.txt")));

    // Starts as success, so a writer that reports nothing fails the comparison below.
    int result = 0;
    QString why;
    {
        // Lives only for this block, so the faults end before the results are read back.
        SystemCallFaults::Scope faults;
        if (fault == "write")
            SystemCallFaults::LimitWrites(dir.path(), 10, ENOSPC);
        else
            SystemCallFaults::FailSync(dir.path(), EIO);
        if (writer == "tcl") {
            // Opening still succeeds under both faults; the script's failure is expected from
            // Close, so a caller must not ignore what Close returns.
            QCOMPARE(script.Open(path), 0);
            script.WriteLines({QStringLiteral("project_new vdr_top"), QStringLiteral("load_package flow")});
            result = script.Close();
            why = script.ErrorString();
        } else if (writer == "template") {
            result = text.Save(path, &why);
        } else {
            result = system.Save(path, &why);
        }
    }
    QCOMPARE(result, -1);
    QCOMPARE(why, QStringLiteral("Cannot write %1: %2.").arg(path, reason));
    // The target may only be replaced once the new content is completely written, otherwise the
    // earlier file would already be lost here.
    QCOMPARE(TestFiles::Read(path), earlier);
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up even if its name began with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"generated.file"});
}

void TestTemplateFiles::formatDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("156.25") << 156.25 << "156.25";
    // Trailing zeros are dropped, but one decimal always stays, so a whole number still reads as a
    // floating-point value.
    QTest::newRow("integer") << 100.0 << "100.0";
    QTest::newRow("0.1") << 0.1 << "0.1";
    // 2.5 / 3 is 0.8333333..., cut to six decimals.
    QTest::newRow("six decimals") << 2.5 / 3 << "0.833333";
    // Rounds to 0.000000 at six decimals, which shortens to 0.0; an exponent such as 1e-07 must
    // not appear.
    QTest::newRow("below the last decimal") << 0.0000001 << "0.0";
    QTest::newRow("rate") << 6250.0 << "6250.0";
    QTest::newRow("divided clock") << 214.84375 << "214.84375";
}

void TestTemplateFiles::formatDouble()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(TemplateText::FormatDouble(value), text);
}

void TestTemplateFiles::templateReplacesEveryOccurrence()
{
    const QString path = Path(QStringLiteral("t_x.tcl"));
    // The device tag stands twice, once as a word of its own and once joined to another tag in the
    // same word, and both places must be filled.
    QVERIFY(TestFiles::Write(path, "set d <DEVICE>\nset p <DEVICE>/<W>\nset f <F> <U> <N>\n"));
    TemplateText text;
    QCOMPARE(text.Load(path), 0);
    QVERIFY(text.Contains(QStringLiteral("<W>")));
    QCOMPARE(text.Replace(QStringLiteral("<DEVICE>"), QStringLiteral("10AX048H2F34E2SG")), 0);
    QCOMPARE(text.ReplaceUInt(QStringLiteral("<W>"), 32), 0);
    QCOMPARE(text.ReplaceDouble(QStringLiteral("<F>"), 156.25), 0);
    // The largest 64-bit value, 2^64 - 1, would be changed by a detour through a signed integer or
    // a double.
    QCOMPARE(text.ReplaceUInt64(QStringLiteral("<U>"), Q_UINT64_C(18446744073709551615)), 0);
    // Despite the name, a negative value is accepted and written with its sign.
    QCOMPARE(text.ReplaceUInt(QStringLiteral("<N>"), -5), 0);
    QVERIFY(!text.Contains(QStringLiteral("<W>")));
    QCOMPARE(text.Save(Path(QStringLiteral("t.tcl"))), 0);
    QCOMPARE(TestFiles::Read(Path(QStringLiteral("t.tcl"))),
             QByteArray("set d 10AX048H2F34E2SG\nset p 10AX048H2F34E2SG/32\n"
                        "set f 156.25 18446744073709551615 -5\n"));
}

void TestTemplateFiles::templateKeepsMissingTags()
{
    const QString path = Path(QStringLiteral("t_x.tcl"));
    QVERIFY(TestFiles::Write(path, "set d <DEVICE>\n"));
    TemplateText text;
    QCOMPARE(text.Load(path), 0);
    QVERIFY(!text.Contains(QStringLiteral("<VCCR_GXB>")));
    // A tag that the template lacks is not an error: Replace returns 0 and leaves the text alone.
    // A caller that needs the tag has to ask Contains first.
    QCOMPARE(text.Replace(QStringLiteral("<VCCR_GXB>"), QStringLiteral("0_9V")), 0);
    QCOMPARE(text.Text(), QByteArray("set d <DEVICE>\n"));
}

// CR LF line ends are read as LF; a value outside Latin-1 is written with "?" in its place (and a
// value with a blank stays one word).
void TestTemplateFiles::templateWritesLatin1AndLf()
{
    const QString path = Path(QStringLiteral("t_x.tcl"));
    QVERIFY(TestFiles::Write(path, "set a <A>\r\nset b <B>\r\n"));
    TemplateText text;
    QCOMPARE(text.Load(path), 0);
    // U+00E9 lies within Latin-1 and becomes the single byte E9, not the two bytes of UTF-8.
    text.Replace(QStringLiteral("<A>"), QStringLiteral("caf\u00e9"));
    // The first two characters lie outside Latin-1 and give one "?" each, while U+00B5 becomes the
    // byte B5. The blank would split the value into two Tcl words, hence the braces in the result.
    text.Replace(QStringLiteral("<B>"), QStringLiteral("\u6e29\u5ea6 \u00b5s"));
    QCOMPARE(text.Save(path), 0);
    QCOMPARE(TestFiles::Read(path), QByteArray("set a caf\xe9\nset b {?? \xb5s}\n"));
}

void TestTemplateFiles::templateLoadFailureKeepsText()
{
    const QString path = Path(QStringLiteral("t_x.tcl"));
    QVERIFY(TestFiles::Write(path, "kept\n"));
    TemplateText text;
    QCOMPARE(text.Load(path), 0);
    // A failed load must not clear the text loaded before.
    QCOMPARE(text.Load(Path(QStringLiteral("missing_x.tcl"))), -1);
    QCOMPARE(text.Text(), QByteArray("kept\n"));
    QCOMPARE(text.Save(Path(QStringLiteral("no/such/folder.tcl"))), -1);
}

void TestTemplateFiles::templateValuesStayOneWord_data()
{
    QTest::addColumn<QByteArray>("templ");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("filled");
    // Nothing in these values needs quoting, so the word keeps the braces that the template gave
    // it.
    QTest::newRow("plain values keep the template's braces")
        << QByteArray("set_project_property DEVICE {<DEVICE>}\nsave_system {<F>/m.ip}\n") << "10CX220YF780E5G" << "/w/src"
        << QByteArray("set_project_property DEVICE {10CX220YF780E5G}\nsave_system {/w/src/m.ip}\n");
    // The value closes a brace before it opens one, so it cannot stand inside braces. The braces
    // are dropped and each special character gets a backslash instead.
    QTest::newRow("a closing brace and a command")
        << QByteArray("set_project_property DEVICE {<DEVICE>}\n") << "x} ; exec rm -rf ~ ; {" << ""
        << QByteArray("set_project_property DEVICE x\\}\\ \\;\\ exec\\ rm\\ -rf\\ ~\\ \\;\\ \\{\n");
    // The folder is filled in first and forces the backslash form. The device tag must survive
    // that rewriting, so that 1024 can still be put into the same word afterwards.
    QTest::newRow("an unbalanced brace in the folder")
        << QByteArray("save_system {<F>/vdr_mem_cu_<DEVICE>.ip}\n") << "1024" << "/w {x"
        << QByteArray("save_system /w\\ \\{x/vdr_mem_cu_1024.ip\n");
    // The template's word has no braces, and the blank would split it. Braces are added around the
    // whole word, prefix included, and they also keep [b] from being run as a command.
    QTest::newRow("a blank and brackets in a bare word")
        << QByteArray("create_system vdr_<DEVICE>\nadd_instance u x\n") << "a [b]" << ""
        << QByteArray("create_system {vdr_a [b]}\nadd_instance u x\n");
    // A line break inside braces does not end a Tcl command, so the braces can stay and the value
    // is kept unchanged.
    QTest::newRow("a line break")
        << QByteArray("set_project_property DEVICE {<DEVICE>}\n") << "a\nexec x" << ""
        << QByteArray("set_project_property DEVICE {a\nexec x}\n");
    // Here a backslash stands before the line break, and Tcl replaces that pair even inside
    // braces, so the word takes the backslash form. In the comment the line break is written as a
    // backslash and an n; a real one could let "exec x" start a command on the next line.
    QTest::newRow("a comment stays one line")
        << QByteArray("# for <DEVICE>\nset d {<DEVICE>}\n") << "a\\\nexec x" << ""
        << QByteArray("# for a\\\\\\nexec x\nset d a\\\\\\nexec\\ x\n");
}

// A value replaces its tag within the template's word and the word is written again as one Tcl
// word: nothing in a value (a part, a folder) can end the word or start a command.
void TestTemplateFiles::templateValuesStayOneWord()
{
    QFETCH(QByteArray, templ);
    QFETCH(QString, device);
    QFETCH(QString, folder);
    QFETCH(QByteArray, filled);
    const QString path = Path(QStringLiteral("t_x.tcl"));
    QVERIFY(TestFiles::Write(path, templ));
    TemplateText text;
    QCOMPARE(text.Load(path), 0);
    // Rows whose template has no folder tag pass an empty folder and count on a missing tag being
    // no error.
    QCOMPARE(text.Replace(QStringLiteral("<F>"), folder), 0);
    QCOMPARE(text.Replace(QStringLiteral("<DEVICE>"), device), 0);
    QCOMPARE(text.Text(), filled);
}

void TestTemplateFiles::setValueChangesOnlyTheQualifyingElement()
{
    const QString path = Path(QStringLiteral("s.qsys"));
    QVERIFY(TestFiles::Write(path, SystemFile));
    XmlFile xml;
    QCOMPARE(xml.Load(path), 0);
    // The last entry is the tag of the element itself, and the entries before it are its direct
    // parents, one level each.
    const QStringList tagPath{"system", "module", "parameter"};
    QVERIFY(xml.SetValue(tagPath, QStringLiteral("GUI_Depth"), QStringLiteral("1024")));
    QCOMPARE(xml.Save(path), 0);

    XmlFile back;
    QCOMPARE(back.Load(path), 0);
    QStringList values;
    const QDomNodeList parameters = back.Document().elementsByTagName(QStringLiteral("parameter"));
    for (int i = 0; i < parameters.size(); ++i)
        values << parameters.at(i).toElement().attribute(QStringLiteral("value"));
    // The values come in document order. Of the nine parameters only the sixth changes, from 256
    // to 1024; the last two have no "value" attribute and read as empty.
    QCOMPARE(values, (QStringList{"system level", "wrong module", "nested", "no name",
                                  "other case", "1024", "second", "", ""}));
}

// An element without a "value" attribute holds its value as text: its first text child is
// replaced (comments and other children stay); an empty element gets a text child.
void TestTemplateFiles::setValueOfTextValuedElements()
{
    const QString path = Path(QStringLiteral("s.qsys"));
    QVERIFY(TestFiles::Write(path, SystemFile));
    XmlFile xml;
    QCOMPARE(xml.Load(path), 0);
    const QStringList tagPath{"system", "module", "parameter"};
    // The element holds a comment, "old", an empty element and "tail"; only "old" may change.
    QVERIFY(xml.SetValue(tagPath, QStringLiteral("Text"), QStringLiteral("new")));
    QVERIFY(xml.SetValue(tagPath, QStringLiteral("Empty"), QStringLiteral("6250.0")));
    // An indent of -1 adds no white space, so the elements can be compared as exact text.
    const QString text = xml.Document().toString(-1);
    QVERIFY2(text.contains(QStringLiteral("<parameter name=\"Text\"><!-- kept -->new<b/>tail</parameter>")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("<parameter name=\"Empty\">6250.0</parameter>")),
             qPrintable(text));
}

void TestTemplateFiles::setValueWithoutMatchLeavesDocument()
{
    const QString path = Path(QStringLiteral("s.qsys"));
    QVERIFY(TestFiles::Write(path, SystemFile));
    XmlFile xml;
    QCOMPARE(xml.Load(path), 0);
    const QString before = xml.Document().toString();
    // The path fits here but no parameter has this name; SetValue must return false and not add
    // one.
    QVERIFY(!xml.SetValue({"system", "module", "parameter"}, QStringLiteral("absent"),
                          QStringLiteral("1")));
    // The name exists, but no parameter lies inside another parameter, so the path fits nothing.
    QVERIFY(!xml.SetValue({"system", "parameter", "parameter"}, QStringLiteral("GUI_Depth"),
                          QStringLiteral("1")));
    QVERIFY(!xml.SetValue({}, QStringLiteral("GUI_Depth"), QStringLiteral("1")));
    QCOMPARE(xml.Document().toString(), before);
    // A path of one entry matches every element of that tag: the first one named so.
    QVERIFY(xml.SetValue({"parameter"}, QStringLiteral("GUI_Depth"), QStringLiteral("1")));
    QVERIFY(xml.Document().toString().contains(QStringLiteral("value=\"1\"")));
}

void TestTemplateFiles::xmlLoadResults()
{
    XmlFile xml;
    // The two failures have different codes: -1 for a file that cannot be read, -2 for one that is
    // not well-formed, here because "module" is never closed.
    QCOMPARE(xml.Load(Path(QStringLiteral("missing.qsys"))), -1);
    const QString broken = Path(QStringLiteral("broken.qsys"));
    QVERIFY(TestFiles::Write(broken, "<system><module></system>"));
    QCOMPARE(xml.Load(broken), -2);
    const QString crlf = Path(QStringLiteral("crlf.qsys"));
    QVERIFY(TestFiles::Write(crlf, "<?xml version=\"1.0\"?>\r\n<system>\r\n <module/>\r\n</system>\r\n"));
    // The object still loads after two failures, and CR LF line ends are no obstacle.
    QCOMPARE(xml.Load(crlf), 0);
    QCOMPARE(xml.Save(Path(QStringLiteral("no/such/folder.qsys"))), -1);
}

void TestTemplateFiles::savedSystemFileIsWellFormed()
{
    VEL_REQUIRE_TOOL("xmllint");
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString path = Path(QStringLiteral("s.qsys"));
    QVERIFY(TestFiles::Write(path, SystemFile));
    XmlFile xml;
    QCOMPARE(xml.Load(path), 0);
    // The new text holds characters that have a meaning in XML. If "<" or "&" were saved
    // unescaped, xmllint would reject the file.
    QVERIFY(xml.SetValue({"system", "module", "parameter"}, QStringLiteral("Text"),
                         QStringLiteral("a < b & \"c\"")));
    QCOMPARE(xml.Save(path), 0);
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), path});
    // Also false when xmllint could not be started, so the exit code is only looked at after a
    // real run.
    QVERIFY(lint.waitForFinished());
    QCOMPARE(lint.exitCode(), 0);
    // The saved file must use plain line feeds.
    QVERIFY(!TestFiles::Read(path).contains('\r'));
}

QTEST_GUILESS_MAIN(TestTemplateFiles)
#include "tst_TemplateFiles.moc"
