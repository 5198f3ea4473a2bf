/*
 * Checks how log text becomes coloured HTML lines or plain lines, and how the log file is named,
 * written and rotated. Formatting tests use a subclass that collects the lines in memory, strip
 * the time stamp, which changes from run to run, and compare the rest. File tests use a real
 * VelLog in a temporary folder and read back what is on disk. SetLogFile() has to come before the
 * Log() calls whose text should reach the file.
 */
#include "foundation/messages/VelLog.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include "support/TestFiles.h"

#include <QtTest>

namespace {

// Keeps what a VelLog writes instead of writing it.
class CapturingLog : public VelLog
{
public:
    // One entry per output line, not per Log() call, since a text with line breaks is split before
    // it gets here.
    QStringList html;
    QStringList plain;
    void WriteHtmlLine(const QString &line) override { html << line; }
    void WritePlainLine(const QString &line) override { plain << line; }
};

// Accepts a word without blanks, a number of one or two digits, a time and a dash, for example
// "Mar 7 09:05:02 - ". The word may be anything, so the pattern does not depend on the language of
// the date.
const QRegularExpression timestamp(QStringLiteral("^\\S+ \\d{1,2} \\d\\d:\\d\\d:\\d\\d - "));

// The line with the time stamp that follows the opening font tag taken out.
QString withoutTimestamp(QString line)
{
    // Without any ">" indexOf gives -1 and the start becomes 0, so a line lacking a font tag is
    // examined from its first character.
    const int start = line.indexOf(QLatin1Char('>')) + 1;
    const QRegularExpressionMatch m = timestamp.match(line.mid(start));
    // The marker makes the comparison in the calling test fail with a readable reason, where
    // returning the bare line could hide a missing stamp.
    if (!m.hasMatch())
        return QStringLiteral("<no time stamp> ") + line;
    return line.remove(start, m.capturedLength());
}

} // namespace

class tst_VelLog : public QObject
{
    Q_OBJECT

private slots:
    void formatsOneLinePerLineOfText_data()
    {
        // The type travels as an int so that a row can hold a value outside the enumeration, such
        // as 9.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        // The tab becomes three non-breaking spaces, because HTML would show ordinary blanks in a
        // row as one.
        QTest::newRow("markup, ampersand and tab shown as written")
            << int(VelLog::Warning) << QStringLiteral("a<b>&c\td")
            << QStringList{QStringLiteral(
                   "<font color=\"blue\">Warning : a&lt;b&gt;&amp;c&nbsp;&nbsp;&nbsp;d</font>")};
        // The empty middle line is kept, and each line gets its own font tag, type name and time
        // stamp, so it can be read by itself.
        QTest::newRow("two line breaks in a row give three lines")
            << int(VelLog::Info) << QStringLiteral("x\n\ny")
            << QStringList{QStringLiteral("<font color=\"darkGreen\">Info : x</font>"),
                           QStringLiteral("<font color=\"darkGreen\">Info : </font>"),
                           QStringLiteral("<font color=\"darkGreen\">Info : y</font>")};
        QTest::newRow("error") << int(VelLog::Error) << QStringLiteral("e")
                               << QStringList{QStringLiteral("<font color=\"darkRed\">Error : e</font>")};
        QTest::newRow("critical error")
            << int(VelLog::CriticalError) << QStringLiteral("c")
            << QStringList{QStringLiteral("<font color=\"red\">Critical error : c</font>")};
        QTest::newRow("debug") << int(VelLog::Debug) << QStringLiteral("d")
                               << QStringList{QStringLiteral("<font color=\"darkMagenta\">Debug : d</font>")};
        QTest::newRow("broadcast") << int(VelLog::Broadcast) << QStringLiteral("b")
                                   << QStringList{QStringLiteral("<font color=\"gold\">Broadcast : b</font>")};
        QTest::newRow("unknown type: no colour, no name")
            << 9 << QStringLiteral("u") << QStringList{QStringLiteral("<font color=\"\"> : u</font>")};
    }

    void formatsOneLinePerLineOfText()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        CapturingLog log;
        log.Log(text, VelLog::MessageType(type), false);
        QStringList got;
        for (const QString &line : qAsConst(log.html))
            got << withoutTimestamp(line);
        QCOMPARE(got, expected);
        // Plain output is off until it is enabled, so nothing may arrive on that side here.
        QVERIFY(log.plain.isEmpty());
    }

    void plainOutputReadsAsHtmlText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // after the time stamp

        // The entity in the text was typed by the writer and has to come out as typed. Decoding
        // twice would turn it into "<".
        QTest::newRow("markup, ampersand, tab and entity text shown as written")
            << QStringLiteral("a<b>&c\td &lt;") << QStringLiteral("Warning : a<b>&c   d &lt;");
        QTest::newRow("a run of blanks reads as one")
            << QStringLiteral("a    b  ") << QStringLiteral("Warning : a b ");
        // Two blanks shrink to one, the tab adds three, and the last two shrink to one: five
        // blanks between a and b.
        QTest::newRow("a tab's three blanks do not merge with the blanks beside it")
            << QStringLiteral("a  \t  b") << QStringLiteral("Warning : a     b");
        QTest::newRow("carriage return of a CR LF line reads as a blank")
            << QStringLiteral("x\r") << QStringLiteral("Warning : x ");
        QTest::newRow("non-breaking spaces are kept, each as a blank")
            << (QStringLiteral("p") + QChar(QChar::Nbsp) + QChar(QChar::Nbsp) + QStringLiteral("q"))
            << QStringLiteral("Warning : p  q");
    }

    // The captured line is passed through PlainText() before comparing, so the expected values
    // describe both steps together: what the log hands over and how it is turned into readable
    // text.
    void plainOutputReadsAsHtmlText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        CapturingLog log;
        log.SetPlainOutputEnabled(true);
        log.Log(text, VelLog::Warning, false);
        // Stops the test before the index access below if no line or several lines arrived.
        QCOMPARE(log.plain.size(), 1);
        const QString plain = VelLog::PlainText(log.plain[0]);
        // There is no font tag to skip in plain text, so the stamp has to begin at the first
        // character.
        const QRegularExpressionMatch stamp = timestamp.match(plain);
        QVERIFY2(stamp.hasMatch(), qPrintable(plain));
        QCOMPARE(plain.mid(stamp.capturedLength()), expected);
    }

    void setColorUsesHexText()
    {
        CapturingLog log;
        // Replaces the colour of one type. Its parts 255, 0 and 10 become ff, 00 and 0a, in lower
        // case and padded to two digits.
        log.SetColor(VelLog::Debug, QColor(255, 0, 10));
        log.Log(QStringLiteral("x"), VelLog::Debug, false);
        QCOMPARE(withoutTimestamp(log.html.value(0)),
                 QStringLiteral("<font color=\"#ff000a\">Debug : x</font>"));
    }

    // A name counts as HTML only with a lower-case "html" or "htm" after the last dot of the file
    // name itself. In all other cases ".html" is added and the old suffix stays.
    void logFileNameGetsAnHtmlSuffix_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no suffix") << "run" << "run.html";
        QTest::newRow("other suffix") << "run.txt" << "run.txt.html";
        QTest::newRow("capital HTML") << "run.HTML" << "run.HTML.html";
        QTest::newRow("htm kept") << "run.htm" << "run.htm";
        QTest::newRow("html kept") << "run.html" << "run.html";
        QTest::newRow("dot in a folder only") << "v1.html/run" << "v1.html/run.html";
    }

    void logFileNameGetsAnHtmlSuffix()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // Declared after the folder and therefore destroyed before it, so the log is gone when the
        // folder is deleted.
        VelLog log;
        log.SetLogFile(true, dir.filePath(given), false);
        QCOMPARE(log.LogFilePath(), dir.filePath(expected));
        // The folder "v1.html" does not exist beforehand, so setting the file name has to create
        // it.
        QVERIFY(QFileInfo(dir.filePath(expected)).absoluteDir().exists());
    }

    void writesUtf8LinesSeparatedByBreaks()
    {
        QTemporaryDir dir;
        VelLog log;
        // Logged before a file is set, so it must not appear there; the count of three pieces
        // below would otherwise be higher.
        log.Log(QStringLiteral("before"), VelLog::Info, false);
        log.SetLogFile(true, dir.filePath(QStringLiteral("logs/viewer.html")), false);
        log.Log(QStringLiteral("Ω µs\nü"), VelLog::Error, false);
        const QString content = QString::fromUtf8(TestFiles::Read(log.LogFilePath()));
        const QStringList lines = content.split(QStringLiteral("<br>"));
        // Each line is followed by a break, so two lines split into three pieces, the last one
        // empty.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(withoutTimestamp(lines[0]), QStringLiteral("<font color=\"darkRed\">Error : Ω µs</font>"));
        QCOMPARE(withoutTimestamp(lines[1]), QStringLiteral("<font color=\"darkRed\">Error : ü</font>"));
        QCOMPARE(lines[2], QString());

        // Switching off keeps the path, which is why LogFilePath() can still be used for reading
        // and RemoveLogFile() still finds its file.
        log.SetLogFile(false, log.LogFilePath(), false);
        log.Log(QStringLiteral("after"), VelLog::Info, false);
        QCOMPARE(QString::fromUtf8(TestFiles::Read(log.LogFilePath())), content);
        log.RemoveLogFile();
        QVERIFY(!QFile::exists(log.LogFilePath()));
    }

    void rotationKeepsFiveBackups_data()
    {
        // Files before rotation, by name ("" the log itself, "1".."5" its backups), and after.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after"); // content of "", 1..5 after rotation, "-" absent
        QTest::newRow("only the log") << QStringList{""}
                                      << QStringList{"-", "L", "-", "-", "-", "-"};
        // Every file moves up by one: "L" goes to .1 and B4 to .5, while the old B5 is dropped.
        QTest::newRow("log and all five backups")
            << QStringList{"", "1", "2", "3", "4", "5"}
            << QStringList{"-", "L", "B1", "B2", "B3", "B4"};
        // Backups move by number, not into the next free place: 2 goes to 3 and 4 to 5, leaving 2
        // and 4 empty.
        QTest::newRow("gaps stay gaps")
            << QStringList{"", "2", "4"} << QStringList{"-", "L", "-", "B2", "-", "B4"};
        // The backups shift even when there is no log to move, so .1 stays free and B1 ends up in
        // .2.
        QTest::newRow("backups without a log")
            << QStringList{"1", "5"} << QStringList{"-", "-", "B1", "-", "-", "-"};
        QTest::newRow("nothing yet") << QStringList{} << QStringList{"-", "-", "-", "-", "-", "-"};
    }

    void rotationKeepsFiveBackups()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("viewer.html"));
        // The name already ends in ".html", so the log uses it unchanged and its backups are
        // "viewer.html.1" and so on.
        auto fileOf = [&](const QString &n) { return n.isEmpty() ? path : path + '.' + n; };
        for (const QString &n : before)
            QVERIFY(TestFiles::Write(fileOf(n), n.isEmpty() ? "L" : "B" + n.toLatin1()));

        VelLog log;
        // The last argument asks for rotation, which happens right here. No new log file is
        // created by it, hence the "-" in the first place of each expected list.
        log.SetLogFile(true, path, true);

        QStringList got;
        for (const QString &n : {QString(), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")})
            got << (QFile::exists(fileOf(n)) ? QString::fromLatin1(TestFiles::Read(fileOf(n)))
                                             : QStringLiteral("-"));
        QCOMPARE(got, after);
        QVERIFY(!QFile::exists(path + QStringLiteral(".6")));
    }

    void severityMapsToMessageType_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<int>("type");
        QTest::newRow("debug") << 1 << int(VelLog::Debug);
        QTest::newRow("logging") << 2 << int(VelLog::Info);
        QTest::newRow("warning") << 3 << int(VelLog::Warning);
        QTest::newRow("error") << 4 << int(VelLog::Error);
        QTest::newRow("critical") << 5 << int(VelLog::CriticalError);
        // Severities outside 1 to 5 fall back to Info, so a message with an odd value is still
        // logged.
        QTest::newRow("zero") << 0 << int(VelLog::Info);
        QTest::newRow("six") << 6 << int(VelLog::Info);
    }

    void severityMapsToMessageType()
    {
        QFETCH(int, severity);
        QFETCH(int, type);
        QCOMPARE(int(VelLog::TypeFromSeverity(severity)), type);
    }
};

// Creates the application object that the linked Qt modules call for, then runs the slots in the
// order of their declaration.
QTEST_MAIN(tst_VelLog)
#include "tst_VelLog.moc"
