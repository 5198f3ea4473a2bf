/*
 * Checks that a final ".exe" or ".bat" is dropped from a program's name, and that the path
 * function joins that same shortened name to a folder.
 */
#include "foundation/platform/ExecutableName.h"

#include <QtTest>

class TestExecutableName : public QObject
{
    Q_OBJECT

private slots:
    void dropsWindowsExtensions_data();
    void dropsWindowsExtensions();
};

void TestExecutableName::dropsWindowsExtensions_data()
{
    QTest::addColumn<QString>("windowsName");
    QTest::addColumn<QString>("name");
    QTest::newRow("exe") << "quartus_sh.exe" << "quartus_sh";
    QTest::newRow("bat") << "vivado.bat" << "vivado";
    QTest::newRow("upper case") << "QUARTUS.EXE" << "QUARTUS";
    QTest::newRow("no extension") << "qsys-script" << "qsys-script";
    // Dropping the extension would leave an empty name, so it stays.
    QTest::newRow("extension alone") << ".exe" << ".exe";
    // Only an ending counts.
    QTest::newRow("inner extension") << "tool.exe.tcl" << "tool.exe.tcl";
}

void TestExecutableName::dropsWindowsExtensions()
{
    QFETCH(QString, windowsName);
    QFETCH(QString, name);
    QCOMPARE(ExecutableName(windowsName), name);
    // The blank and brackets in the folder must pass through without quoting or escaping.
    QCOMPARE(ExecutablePath(QStringLiteral("/opt/a b[1]/bin64"), windowsName),
             QStringLiteral("/opt/a b[1]/bin64/") + name);
}

QTEST_GUILESS_MAIN(TestExecutableName)
#include "tst_ExecutableName.moc"
