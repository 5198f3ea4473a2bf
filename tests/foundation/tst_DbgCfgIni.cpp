/*
 * Checks a reader of "key = value" lines by writing exact bytes to a file in a temporary folder
 * and asking for the same key through Switch() and Value(). The table in read_data() feeds read(),
 * which compares both answers, so each row pins the switch state and the raw word behind it
 * together. init() clears the path before each row and each direct test, so no content carries
 * over. The direct tests cover a missing file, a folder in its place, a file that changes between
 * calls, and the default path.
 */
#include "foundation/app/DbgCfgIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using KeyMatch = DbgCfgIni::KeyMatch;
// Needed at global scope before the first use, because QTest::addColumn() and QFETCH pass the enum
// through Qt's meta-type system.
Q_DECLARE_METATYPE(KeyMatch)

namespace {

// Expected switch state: no matching line, off or on.
enum SwitchState { NoLine = -1, Off = 0, On = 1 };

} // namespace

class TestDbgCfgIni : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and before every row of read_data().
    void init();
    void read_data();
    void read();
    void missingOrUnreadableFileKeepsDefaults();
    void fileIsReadAnewAtEveryUse();
    void defaultFileIsBesideTheProgram();

private:
    // A failed check in here returns from this helper only: the test is marked as failed, but its
    // caller goes on.
    void Write(const QByteArray &content);

    // One folder for the whole run, deleted together with the test object.
    QTemporaryDir m_dir;
    QString m_path;
};

void TestDbgCfgIni::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("DbgCfg.ini"));
    // The result is ignored because usually nothing is there yet. The test for a missing file
    // relies on the path being free.
    QFile::remove(m_path);
}

void TestDbgCfgIni::Write(const QByteArray &content)
{
    QFile file(m_path);
    // Opened without QIODevice::Text, so "\r\n", NUL and garbage bytes reach the disk as given on
    // every platform. The destructor closes the file, which flushes it before the reader opens it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
}

void TestDbgCfgIni::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("key");
    QTest::addColumn<KeyMatch>("match");
    // Holds a SwitchState as a plain int, which needs no meta-type of its own.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("value"); // null: no value

    const auto C = KeyMatch::Containment;
    const auto F = KeyMatch::FirstWord;
    const auto L = KeyMatch::LeadingWord;
    // A null string, which isNull() tells apart from an empty one; read() relies on that.
    const QString none;

    // Containment readers.
    QTest::newRow("key = true") << QByteArray("KeepAlive = true\n") << "KeepAlive" << C << int(On)
                                << "true";
    // The value is the third word. The key was found, so the switch is off rather than absent.
    QTest::newRow("two words give no value")
        << QByteArray("KeepAlive true\n") << "KeepAlive" << C << int(Off) << none;
    // Each single blank separates, so the words are "KeepAlive", "", "=" and "true", and the third
    // is "=".
    QTest::newRow("two blanks make the third word '='")
        << QByteArray("KeepAlive  = true\n") << "KeepAlive" << C << int(Off) << "=";
    QTest::newRow("commented-out line still counts")
        << QByteArray("#DisableIpRomCheck = true\n") << "DisableIpRomCheck" << C << int(On)
        << "true";
    // Here "#" is a word of its own, which moves "=" to third place; without the blank, as in the
    // row before, it is part of the first word.
    QTest::newRow("comment mark with a blank shifts the words")
        << QByteArray("# InsertVioErrGen = true\n") << "InsertVioErrGen" << C << int(Off) << "=";
    QTest::newRow("value compared case-sensitively")
        << QByteArray("DisableIpRomCheck = TRUE\n") << "DisableIpRomCheck" << C << int(Off)
        << "TRUE";
    QTest::newRow("key compared case-sensitively")
        << QByteArray("keepalive = true\n") << "KeepAlive" << C << int(NoLine) << none;
    QTest::newRow("last matching line decides")
        << QByteArray("KeepAlive = true\nKeepAlive = false\n") << "KeepAlive" << C << int(Off)
        << "false";
    // A later line with the key counts even when it is broken; the first-word readers below skip
    // such a line instead.
    QTest::newRow("last line with too few words turns it off")
        << QByteArray("KeepAlive = true\nKeepAlive\n") << "KeepAlive" << C << int(Off) << none;
    QTest::newRow("other lines are ignored")
        << QByteArray("LinkWidth = 64\nKeepAlive = true\nZipFileName = a.zip\n") << "KeepAlive"
        << C << int(On) << "true";
    QTest::newRow("Windows line ends") << QByteArray("KeepAlive = true\r\nLinkWidth = 64\r\n")
                                       << "LinkWidth" << C << int(Off) << "64";
    QTest::newRow("last line without line end")
        << QByteArray("LinkWidth = 32\nKeepAlive = true") << "KeepAlive" << C << int(On) << "true";
    QTest::newRow("tab separates nothing")
        << QByteArray("KeepAlive\t=\ttrue\n") << "KeepAlive" << C << int(Off) << none;
    // The size is passed because the constructor would otherwise stop at the NUL: 16 characters,
    // the NUL, 8 more and the line end make 26.
    QTest::newRow("line ends at a NUL byte")
        << QByteArray("KeepAlive = true\0 = false\n", 26) << "KeepAlive" << C << int(On) << "true";
    QTest::newRow("key cut by a NUL byte is not found")
        << QByteArray("Keep\0Alive = true\n", 18) << "KeepAlive" << C << int(NoLine) << none;

    // First-word readers.
    QTest::newRow("first word, value in any case")
        << QByteArray("KeepTempDir = TRUE\r\n") << "KeepTempDir" << F << int(On) << "TRUE";
    QTest::newRow("first word is trimmed")
        << QByteArray("\tKeepTempDir = true\n") << "KeepTempDir" << F << int(On) << "true";
    // The blank in front yields an empty first word, so there are four words, and this match takes
    // lines of exactly three.
    QTest::newRow("leading blank makes four words")
        << QByteArray(" KeepTempDir = true\n") << "KeepTempDir" << F << int(NoLine) << none;
    QTest::newRow("exactly three words")
        << QByteArray("KeepTempDir = true now\n") << "KeepTempDir" << F << int(NoLine) << none;
    QTest::newRow("no blanks is one word")
        << QByteArray("KeepVivadoLog=true\n") << "KeepVivadoLog" << F << int(NoLine) << none;
    QTest::newRow("key elsewhere in the line does not count")
        << QByteArray("#KeepTempDir = true\n") << "KeepTempDir" << F << int(NoLine) << none;
    QTest::newRow("folder value")
        << QByteArray("VivadoLogPath = C:/logs\r\n") << "VivadoLogPath" << F << int(Off)
        << "C:/logs";
    // The literal is split after \xbc because a hexadecimal escape would take the "f" that follows
    // as another digit.
    QTest::newRow("UTF-8 path") << QByteArray("ZipFileName = /tmp/pr\xc3\xbc" "fung.zip\n")
                                << "ZipFileName" << F << int(Off)
                                << QString::fromUtf8("/tmp/pr\xc3\xbc" "fung.zip");
    QTest::newRow("first word, last line decides")
        << QByteArray("KeepTempDir = true\nKeepTempDir = no\n") << "KeepTempDir" << F << int(Off)
        << "no";
    QTest::newRow("first word, broken later line is ignored")
        << QByteArray("KeepTempDir = true\nKeepTempDir true\n") << "KeepTempDir" << F << int(On)
        << "true";

    // Leading-word readers, which may read more words.
    QTest::newRow("more words after the value")
        << QByteArray("StartGui = TRUE 30\n") << "StartGui" << L << int(On) << "TRUE";
    // The tab stays part of the word, so it differs from the key; the first-word match accepts the
    // same line form.
    QTest::newRow("leading word is not trimmed")
        << QByteArray("\tMaxThreads = 4\n") << "MaxThreads" << L << int(NoLine) << none;
    QTest::newRow("number, last line wins")
        << QByteArray("MaxThreads = 2\r\nMaxThreads = 6\r\n") << "MaxThreads" << L << int(Off)
        << "6";
    QTest::newRow("key and number alone are ignored")
        << QByteArray("MaxThreads 4\n") << "MaxThreads" << L << int(NoLine) << none;

    // Files that are not text.
    QTest::newRow("empty file") << QByteArray() << "KeepAlive" << C << int(NoLine) << none;
    QTest::newRow("only line ends") << QByteArray("\n\r\n\n") << "KeepAlive" << F << int(NoLine)
                                    << none;
    // 131 is odd, so the low byte runs through all 256 values, line ends and NUL included, 16
    // times in 4096 steps.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 131 + 7) & 0xff));
    // The line end in front closes the last line of garbage, which gives the switch a line of its
    // own.
    QTest::newRow("binary garbage, then a switch")
        << QByteArray(garbage + "\nKeepAlive = true\n") << "KeepAlive" << C << int(On) << "true";
    // A value of 1048576 characters must come back whole, with no line end after it.
    QTest::newRow("very long line")
        << QByteArray(QByteArray("KeepAlive = ") + QByteArray(1 << 20, 'x')) << "KeepAlive" << C << int(Off)
        << QString(1 << 20, QLatin1Char('x'));
}

void TestDbgCfgIni::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, key);
    QFETCH(KeyMatch, match);
    QFETCH(int, state);
    QFETCH(QString, value);

    Write(content);
    const DbgCfgIni ini(m_path);

    const std::optional<bool> on = ini.Switch(key, match);
    // Folds the optional into the three states: empty gives -1, false 0 and true 1.
    QCOMPARE(on.has_value() ? int(*on) : int(NoLine), state);

    const std::optional<QString> read = ini.Value(key, match);
    // Presence is compared first, so a value that is missing or unexpected fails here and is not
    // dereferenced.
    QCOMPARE(read.has_value(), !value.isNull());
    if (read)
        QCOMPARE(*read, value);
}

void TestDbgCfgIni::missingOrUnreadableFileKeepsDefaults()
{
    const DbgCfgIni missing(m_path);
    QVERIFY(!missing.Switch("KeepAlive", KeyMatch::Containment).has_value());
    QVERIFY(!missing.Value("MaxThreads", KeyMatch::LeadingWord).has_value());
    QVERIFY(missing.MatchingLines("KeepTempDir", KeyMatch::FirstWord).isEmpty());

    // A folder in the file's place cannot be read as a file.
    QVERIFY(QDir().mkpath(m_path));
    const DbgCfgIni folder(m_path);
    QVERIFY(!folder.Switch("KeepAlive", KeyMatch::Containment).has_value());
    // QFile::remove() in init() cannot delete a folder, so one left here would block the path for
    // the tests that follow.
    QVERIFY(QDir(m_path).removeRecursively());
}

void TestDbgCfgIni::fileIsReadAnewAtEveryUse()
{
    // Built before the file exists: the object must keep the path only, not the content.
    const DbgCfgIni ini(m_path);
    Write("KeepAlive = true\n");
    QCOMPARE(ini.Switch("KeepAlive", KeyMatch::Containment), std::optional<bool>(true));
    Write("KeepAlive = false\n");
    // Comparing the optional itself tells a switch that is off from one that is not there.
    QCOMPARE(ini.Switch("KeepAlive", KeyMatch::Containment), std::optional<bool>(false));
    QVERIFY(QFile::remove(m_path));
    QVERIFY(!ini.Switch("KeepAlive", KeyMatch::Containment).has_value());
}

void TestDbgCfgIni::defaultFileIsBesideTheProgram()
{
    const QFileInfo file(DbgCfgIni().Path());
    QCOMPARE(file.fileName(), QStringLiteral("DbgCfg.ini"));
    QCOMPARE(file.absolutePath(), QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
}

// Creates a QCoreApplication, which applicationFilePath() needs, and requires no display.
QTEST_GUILESS_MAIN(TestDbgCfgIni)
#include "tst_DbgCfgIni.moc"
