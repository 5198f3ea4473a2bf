// The HTML log of a project file is named after it, and its name fits where the project's does:
// a project name as long as the file system takes gets a log whose name is cut, never in half a
// character, and that can be written.

#include "foundation/messages/HtmlLog.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestHtmlLog : public QObject
{
    Q_OBJECT

private slots:
    void theLogIsNamedAfterTheProject_data();
    void theLogIsNamedAfterTheProject();
};

void TestHtmlLog::theLogIsNamedAfterTheProject_data()
{
    QTest::addColumn<QString>("project"); // the project file's name in a folder
    QTest::addColumn<QString>("log");     // the log's name there; empty: none
    QTest::newRow("the project suffix") << "p.vpj" << "p.html";
    QTest::newRow("another suffix") << "p.VPJ" << "p.VPJ.html";
    QTest::newRow("254 bytes") << QString(250, 'p') + ".vpj" << QString(250, 'p') + ".html";
    QTest::newRow("255 bytes") << QString(251, 'p') + ".vpj" << QString(250, 'p') + ".html";
    QTest::newRow("255 bytes, another suffix") << QString(255, 'p') << QString(250, 'p') + ".html";
    // "p" and 125 two-byte letters: the byte the cut would keep last is the first half of the last
    // letter, which goes whole.
    const QString letters = QString(125, QChar(0xE4));
    QTest::newRow("255 bytes, two-byte letters") << "p" + letters + ".vpj" << "p" + letters.left(124) + ".html";
}

void TestHtmlLog::theLogIsNamedAfterTheProject()
{
    QFETCH(QString, project);
    QFETCH(QString, log);
    QTemporaryDir folder;
    const QString path = HtmlLog::ProjectLogPath(folder.filePath(project), {".vpj"});
    QCOMPARE(path, folder.filePath(log));
    QVERIFY(HtmlLog::Append(path, "<br>"));
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(HtmlLog::ProjectLogPath(QString(), {".vpj"}), QString());
}

QTEST_GUILESS_MAIN(TestHtmlLog)
#include "tst_HtmlLog.moc"
