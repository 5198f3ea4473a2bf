#include "insertion/base/QuartusVersion.h"
#include "project/CfgDBFpga.h"
#include "support/QuartusStandIns.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace QuartusStandIns;

namespace {

// Expected both when the tool is not in the tool folder and when it had to be killed after the
// wait, so callers cannot tell these two cases apart by the code.
constexpr quint32 StartFailed = 0x80030428;
// Expected when output arrived but held no usable version, or a version with an edition that was
// refused.
constexpr quint32 ReadFailed = 0x80030429;

CfgDBFpga Family(const QString &family)
{
    CfgDBFpga fpga;
    fpga.SetFamily(family);
    return fpga;
}

} // namespace

// Runs each test between init and cleanup; Qt Test calls that pair once for every data row, so
// rows do not share an environment object or a log.
class TestQuartusVersion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void versionNumbers_data();
    void versionNumbers();
    void engineeringSampleSuffix_data();
    void engineeringSampleSuffix();

    void editionDecidesFamilyAndExtensions_data();
    void editionDecidesFamilyAndExtensions();
    void versionIsReadOncePerRefresh();
    void failedReadIsKeptUntilRefresh_data();
    void failedReadIsKeptUntilRefresh();
    void missingToolFailsAtOnce();
    void hungToolIsKilledAfterTheWait();

private:
    // One folder for the whole run; the logs of the tests lie in it under different names.
    QTemporaryDir m_dir;
    QString m_log;
    // Made anew by init and deleted by cleanup. Null in between, so cleanup may also run when init
    // returned before creating it.
    Environment *m_env = nullptr;
};

void TestQuartusVersion::init()
{
    QVERIFY(m_dir.isValid());
    // The name holds the test function but not the data row, so the rows of one test share a path.
    // The file must therefore be removed first, or the starts of an earlier row would be counted
    // again.
    m_log = m_dir.filePath(QStringLiteral("standin-%1.log").arg(QTest::currentTestFunction()));
    QFile::remove(m_log);
    m_env = new Environment;
    m_env->Set("VELDRIX_STANDIN_LOG", m_log.toUtf8());
    // Set for every test because missingToolFailsAtOnce points the tool folder elsewhere.
    SetToolFolder(Bin64());
    SetQuartusVersionTimeout(0);
}

void TestQuartusVersion::cleanup()
{
    delete m_env;
    m_env = nullptr;
    // Takes back the 3000 set by hungToolIsKilledAfterTheWait, which would otherwise stay in force
    // for later tests.
    SetQuartusVersionTimeout(0);
}

void TestQuartusVersion::parse_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("version");
    // The version is the word after "Version" and the edition the word before "Edition", joined by
    // an underscore: "Version 2.5.1 B Gold Edition" gives 2.5.1_Gold, and the B is dropped.
    QTest::newRow("edition ends the line")
        << QByteArray("Shell\nA Version 2.5.1 B Gold Edition\n") << 0u << "2.5.1_Gold";
    QTest::newRow("CR LF") << QByteArray("Shell\r\nVersion 2.5.1 B Pro Edition\r\nC\r\n") << 0u
                           << "2.5.1_Pro";
    // The version is the last word here, so a carriage return left on the line would become part
    // of it.
    QTest::newRow("version ends a CR LF line")
        << QByteArray("Shell\r\nVersion 2.5.1\r\n") << 0u << "2.5.1";
    // The Pro edition of the second version line must not be joined to the 1.0 of the first.
    QTest::newRow("first version line ends the search")
        << QByteArray("Version 1.0\nVersion 2.0 X Pro Edition\n") << 0u << "1.0";
    QTest::newRow("edition on an earlier line")
        << QByteArray("Lite Gold Edition\nVersion 4.1\n") << 0u << "4.1";
    // Output of a single line is refused even though it holds both a version and an edition.
    QTest::newRow("one line") << QByteArray("Version 2.5.1 B Gold Edition") << ReadFailed << "-";
    QTest::newRow("nothing") << QByteArray() << ReadFailed << "-";
    // Version and edition are taken separately: no word follows "Version", so "-" stands in for
    // it, yet the edition is still appended. The code, not the text, tells the caller that the
    // read failed.
    QTest::newRow("version last word")
        << QByteArray("Shell\nA Gold Edition Version\n") << ReadFailed << "-_Gold";
    // The reverse case: the version is read, but the edition is not taken and the result is a
    // failure. A caller that looks only at the text would see a plausible 3.0.
    QTest::newRow("edition second word")
        << QByteArray("Shell\nGold Edition Version 3.0\n") << ReadFailed << "3.0";
    QTest::newRow("no version line") << QByteArray("Shell\nBuild 1\nCopyright\n") << ReadFailed
                                     << "-";
    // The version names folders of the IP cache: only plain version text is taken.
    QTest::newRow("version climbing out")
        << QByteArray("Shell\nVersion ../../../x B Pro Edition\n") << ReadFailed << "-_Pro";
    QTest::newRow("version with a separator")
        << QByteArray("Shell\nVersion 19.1/../.. B Pro Edition\n") << ReadFailed << "-_Pro";
    QTest::newRow("version ..") << QByteArray("Shell\nVersion ..\n") << ReadFailed << "-";
    QTest::newRow("empty field") << QByteArray("Shell\nVersion 19..1\n") << ReadFailed << "-";
    QTest::newRow("absolute") << QByteArray("Shell\nVersion /tmp\n") << ReadFailed << "-";
    // Square brackets would start a command substitution if the version reached a Tcl script.
    QTest::newRow("Tcl") << QByteArray("Shell\nVersion 19.1[exec]\n") << ReadFailed << "-";
    QTest::newRow("too long") << QByteArray("Shell\nVersion 1.") + QByteArray(300, '1') + "\n" << ReadFailed << "-";
    // The edition is held to plain text as well. It is left out of the result and makes the read
    // fail, although 19.1.0 itself is fine.
    QTest::newRow("edition climbing out")
        << QByteArray("Shell\nVersion 19.1.0 B ../.. Edition\n") << ReadFailed << "19.1.0";
    QTest::newRow("letters in a later field") << QByteArray("Shell\nVersion 17.1std\n") << 0u << "17.1std";
    // The explicit length is needed: built from the bare literal, the array would stop at the NUL
    // and the row would not test what follows it.
    QTest::newRow("NUL ends the output")
        << QByteArray("Shell\n\0Version 3.0 X Gold Edition\n", 35) << ReadFailed << "-";
}

void TestQuartusVersion::parse()
{
    QFETCH(QByteArray, output);
    QFETCH(quint32, code);
    QFETCH(QString, version);
    QString text;
    // Code and text are compared for failures too, since the parser fills the text in both cases.
    QCOMPARE(ParseQuartusVersion(output, &text), code);
    QCOMPARE(text, version);
}

void TestQuartusVersion::versionNumbers_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::newRow("three numbers") << "2.5.1_Gold" << 2u << 5u;
    // With only two numbers the minor number is 0, not 2.
    QTest::newRow("two numbers") << "5.2_Gold" << 5u << 0u;
    QTest::newRow("Pro") << "7.1.0_Pro" << 7u << 1u;
    QTest::newRow("unread") << "-" << 0u << 0u;
    // Without a dot both readers return the whole number.
    QTest::newRow("no dot") << "17" << 17u << 17u;
}

void TestQuartusVersion::versionNumbers()
{
    QFETCH(QString, version);
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QCOMPARE(VersionMajor(version), major);
    QCOMPARE(VersionMinor(version), minor);
}

void TestQuartusVersion::engineeringSampleSuffix_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("s1");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("S1") << "1SG280LU2F50E2VGS1" << true << "S1";
    QTest::newRow("S2") << "1SG280LU2F50E2VGS2" << false << "S2";
    // The comparison is case sensitive, yet the suffix is handed back as it was written.
    QTest::newRow("lower case") << "1SG280LU2F50E2VGs1" << false << "s1";
    // A part shorter than two characters has no suffix, and the caller's string must keep its old
    // value.
    QTest::newRow("too short") << "S" << false << "untouched";
}

void TestQuartusVersion::engineeringSampleSuffix()
{
    QFETCH(QString, part);
    QFETCH(bool, s1);
    QFETCH(QString, suffix);
    QString got = QStringLiteral("untouched");
    QCOMPARE(PartSuffixIsS1(part, &got), s1);
    QCOMPARE(got, suffix);
    // The suffix argument may be left out without changing the answer.
    QCOMPARE(PartSuffixIsS1(part), s1);
}

void TestQuartusVersion::editionDecidesFamilyAndExtensions_data()
{
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<QByteArray>("switches");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("families"); // Arria 10, Stratix 10, Cyclone 10, Kintex-7
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("partition");
    // Without Pro every family gets the same code, even Kintex-7; with Pro, Kintex-7 gets an empty
    // one.
    const QStringList standard{"aa10", "aa10", "aa10", "aa10"};
    QTest::newRow("Standard") << QByteArray("Gold") << QByteArray() << "3.0.2_Gold" << standard
                              << "qsys" << "qxp";
    QTest::newRow("Standard, CR LF") << QByteArray("Gold") << QByteArray("crlf") << "3.0.2_Gold"
                                     << standard << "qsys" << "qxp";
    QTest::newRow("Pro") << QByteArray("Pro") << QByteArray() << "3.0.2_Pro"
                         << QStringList{"a10", "s10", "c10", ""} << "ip" << "qdb";
    QTest::newRow("Pro, CR LF") << QByteArray("Pro") << QByteArray("crlf") << "3.0.2_Pro"
                                << QStringList{"a10", "s10", "c10", ""} << "ip" << "qdb";
}

void TestQuartusVersion::editionDecidesFamilyAndExtensions()
{
    QFETCH(QByteArray, edition);
    QFETCH(QByteArray, switches);
    QFETCH(QString, version);
    QFETCH(QStringList, families);
    QFETCH(QString, ip);
    QFETCH(QString, partition);
    m_env->Set("VELDRIX_STANDIN_VERSION", "3.0.2");
    m_env->Set("VELDRIX_STANDIN_EDITION", edition);
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH_VERSION", switches);

    QString text;
    // The refresh makes the new environment count. The family and extension calls below take no
    // version, so they depend on this read.
    QCOMPARE(QuartusVersion(text, true), 0u);
    QCOMPARE(text, version);
    QCOMPARE(IsQuartusPro(text), edition == "Pro");
    const QStringList got{QuartusFamilyCode(Family(QStringLiteral("Arria 10"))),
                          QuartusFamilyCode(Family(QStringLiteral("Stratix 10"))),
                          QuartusFamilyCode(Family(QStringLiteral("Cyclone 10"))),
                          QuartusFamilyCode(Family(QStringLiteral("Kintex-7")))};
    QCOMPARE(got, families);
    QCOMPARE(QuartusIpExtension(), ip);
    QCOMPARE(QuartusPartitionExtension(), partition);

    const QList<Call> starts = Starts(ReadLog(m_log), QStringLiteral("quartus_sh"));
    // One start for all the calls above shows that the later ones reuse the version. The count
    // also has to come before first(), which needs a list that is not empty.
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().args, QStringList{"-v"});
}

void TestQuartusVersion::versionIsReadOncePerRefresh()
{
    m_env->Set("VELDRIX_STANDIN_VERSION", "19.1.0");
    QString text;
    QCOMPARE(QuartusVersion(text, true), 0u);
    // The tool would now answer 20.4.0, so getting 19.1.0 below proves that the kept version was
    // used.
    m_env->Set("VELDRIX_STANDIN_VERSION", "20.4.0");
    QCOMPARE(QuartusVersion(text, false), 0u);
    QCOMPARE(text, QStringLiteral("19.1.0_Standard"));
    QCOMPARE(Starts(ReadLog(m_log), QStringLiteral("quartus_sh")).size(), 1);
    QCOMPARE(QuartusVersion(text, true), 0u);
    QCOMPARE(text, QStringLiteral("20.4.0_Standard"));
    QCOMPARE(Starts(ReadLog(m_log), QStringLiteral("quartus_sh")).size(), 2);
}

void TestQuartusVersion::failedReadIsKeptUntilRefresh_data()
{
    QTest::addColumn<QByteArray>("switches");
    QTest::newRow("one line") << QByteArray("oneline");
    QTest::newRow("no version line") << QByteArray("noversion");
}

// A failed read stays a failure for the callers that do not refresh: the run never goes on as
// Quartus Standard with "-".
void TestQuartusVersion::failedReadIsKeptUntilRefresh()
{
    QFETCH(QByteArray, switches);
    m_env->Set("VELDRIX_STANDIN_EDITION", "Pro");
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH_VERSION", switches);
    QString text;
    QCOMPARE(QuartusVersion(text, true), ReadFailed);
    QCOMPARE(text, QStringLiteral("-"));
    QCOMPARE(QuartusVersion(text, false), ReadFailed);
    QCOMPARE(text, QStringLiteral("-"));

    // The tool works again from here on, and the refreshing call must replace the kept failure
    // with the new version.
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH_VERSION", "");
    QCOMPARE(QuartusVersion(text, true), 0u);
    QCOMPARE(text, QStringLiteral("20.1.0_Pro"));
}

void TestQuartusVersion::missingToolFailsAtOnce()
{
    QTemporaryDir empty;
    SetToolFolder(empty.path());
    QElapsedTimer clock;
    clock.start();
    QString text;
    QCOMPARE(QuartusVersion(text, true), StartFailed);
    // A tool that cannot be started must be reported without sitting out the wait; half of it
    // leaves room for a slow machine.
    QVERIFY2(clock.elapsed() < QuartusVersionTimeoutMs / 2, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(text, QStringLiteral("-"));
    // The failure is also reported to a caller that does not refresh, instead of "-" with a
    // success code.
    QCOMPARE(QuartusVersion(text, false), StartFailed);
}

void TestQuartusVersion::hungToolIsKilledAfterTheWait()
{
    m_env->Set("VELDRIX_STANDIN_QUARTUS_SH_VERSION", "hang");
    // Long enough for tclsh to start and log on a loaded machine, short against the real wait.
    SetQuartusVersionTimeout(3000);
    QString text;
    QCOMPARE(QuartusVersion(text, true), StartFailed);
    QCOMPARE(text, QStringLiteral("-"));
    const QList<Call> calls = ReadLog(m_log);
    QCOMPARE(Starts(calls, QStringLiteral("quartus_sh")).size(), 1);
    // Giving up on the tool is not enough: its process must be gone when QuartusVersion returns.
    // The start count above ensures that there is a first entry to take the pid from.
    QVERIFY(!ProcessExists(calls.first().pid));
    QCOMPARE(calls.size(), 1); // killed: no end line
}

QTEST_GUILESS_MAIN(TestQuartusVersion)
#include "tst_QuartusVersion.moc"
