/*
 * Drives the message hub against temporary folders and reads the resulting HTML log back as bytes.
 * A report given to Log is only queued; sending the posted events writes its lines and then, if
 * asked for, raises the message box. The log path comes from the project path given to SetLogFile,
 * so the tests choose it before they log. AppendToLogFile takes the short way and writes without
 * the event queue. The box test swaps in its own presenter, so no dialog waits for a user.
 */
#include "foundation/messages/VelMsgBox.h"
#include "foundation/messages/VelMsgHub.h"

#include <QTemporaryDir>
#include "support/TestFiles.h"

#include <QtTest>

class tst_VelMsgHub : public QObject
{
    Q_OBJECT

private slots:
    void reportsArriveThroughTheEventLoopAsColouredLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("level");
        QTest::addColumn<QString>("expected");
        // Each line of a report becomes an entry with its own prefix and break, so
        // "first\n\nthird" yields three entries and the empty one still reads "Error : ".
        QTest::newRow("error of three lines, middle one empty")
            << "first\n\nthird" << 2u
            << "<font color=\"red\">Error : first</font><br>"
               "<font color=\"red\">Error : </font><br>"
               "<font color=\"red\">Error : third</font><br>";
        QTest::newRow("warning") << "w" << 1u << "<font color=\"blue\">Warning : w</font><br>";
        QTest::newRow("level 0 is Info") << "i" << 0u << "<font color=\"green\">Info : i</font><br>";
        // Just 1 and 2 have a colour of their own here; 3 and 7 fall back to the same green line
        // as 0.
        QTest::newRow("level 3 is Info") << "i" << 3u << "<font color=\"green\">Info : i</font><br>";
        QTest::newRow("level 7 is Info") << "i" << 7u << "<font color=\"green\">Info : i</font><br>";
        QTest::newRow("markup shown as written")
            << "net <a&b>[3]" << 0u << "<font color=\"green\">Info : net &lt;a&amp;b&gt;[3]</font><br>";
    }

    void reportsArriveThroughTheEventLoopAsColouredLines()
    {
        QFETCH(QString, text);
        QFETCH(uint, level);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        VelMsgHub hub;
        hub.SetLogFile(true, dir.filePath(QStringLiteral("p.vpj")));
        hub.Log(text, level, false);
        QVERIFY(!QFile::exists(hub.LogFilePath())); // queued, not written yet
        // Delivers the queued report in this thread without running an event loop; until then the
        // log file does not exist.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(QString::fromUtf8(TestFiles::Read(hub.LogFilePath())), expected);
    }

    void logFileIsNamedAfterTheProject_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("log");
        QTest::newRow("vpj") << "p.vpj" << "p.html";
        QTest::newRow("vbj") << "p.vbj" << "p.html";
        QTest::newRow("other suffix gets html appended") << "p.xml" << "p.xml.html";
        // The suffix match is case-sensitive, so "VPJ" counts as a foreign suffix and is kept.
        QTest::newRow("suffix in capitals") << "p.VPJ" << "p.VPJ.html";
        // Appending here keeps the log from being the project file itself, which choosing a new
        // log would otherwise delete.
        QTest::newRow("project named like a log") << "p.html" << "p.html.html";
        // Replacing every ".vpj" would give "a.html.d/p.html", in a folder this test never makes.
        QTest::newRow("only the suffix is replaced") << "a.vpj.d/p.vpj" << "a.vpj.d/p.html";
    }

    void logFileIsNamedAfterTheProject()
    {
        QFETCH(QString, project);
        QFETCH(QString, log);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a.vpj.d")));
        const QString projectPath = dir.filePath(project);
        QVERIFY(TestFiles::Write(projectPath, "<Cfg/>"));

        VelMsgHub hub;
        hub.SetLogFile(true, projectPath);
        QCOMPARE(hub.LogFilePath(), dir.filePath(log));
        hub.Log(QStringLiteral("x"), 0, false);
        QCoreApplication::sendPostedEvents();
        // Choosing the log and writing to it must leave the project's own bytes alone.
        QCOMPARE(TestFiles::Read(projectPath), QByteArray("<Cfg/>"));
        QVERIFY(QFile::exists(hub.LogFilePath()));
    }

    void onlyANewlyChosenLogStartsEmpty()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a.vpj"));
        const QString aLog = dir.filePath(QStringLiteral("a.html"));
        const QString b = dir.filePath(QStringLiteral("b.vpj"));
        const QString bLog = dir.filePath(QStringLiteral("b.html"));
        QVERIFY(TestFiles::Write(aLog, "old a"));
        QVERIFY(TestFiles::Write(bLog, "old b"));

        VelMsgHub hub;
        hub.SetLogFile(true, a);
        // The old log is removed rather than emptied, so there is no file until the first line is
        // written.
        QVERIFY(!QFile::exists(aLog));
        hub.AppendToLogFile(QStringLiteral("x"));
        hub.SetLogFile(true, a); // the same log again keeps its lines
        QCOMPARE(TestFiles::Read(aLog), QByteArray("x<br>"));
        hub.SetLogFile(false, b); // switching off never deletes
        QCOMPARE(TestFiles::Read(bLog), QByteArray("old b"));
        hub.AppendToLogFile(QStringLiteral("y"));
        QCOMPARE(TestFiles::Read(bLog), QByteArray("old b"));
        // Although logging is off, the earlier call still moved the path to b, and removal acts on
        // that path.
        hub.RemoveLogFile();
        QVERIFY(!QFile::exists(bLog));
    }

    void boxFollowsTheLinesWithItsOwnTitle_data()
    {
        QTest::addColumn<uint>("level");
        // The kind travels as an int, so the enum needs no metatype declaration for the data
        // table.
        QTest::addColumn<int>("kind");
        QTest::newRow("info") << 0u << int(VelMsgBox::Kind::Information);
        QTest::newRow("warning") << 1u << int(VelMsgBox::Kind::Warning);
        QTest::newRow("error") << 2u << int(VelMsgBox::Kind::Critical);
    }

    void boxFollowsTheLinesWithItsOwnTitle()
    {
        QFETCH(uint, level);
        QFETCH(int, kind);
        QTemporaryDir dir;
        QWidget parent;
        VelMsgHub hub(&parent);
        hub.SetLogFile(true, dir.filePath(QStringLiteral("p.vpj")));

        struct Shown
        {
            int kind;
            QWidget *parent;
            QString title, text;
            QMessageBox::StandardButtons buttons;
            QByteArray logAtThatTime;
        };
        QList<Shown> shown;
        // The lambda holds references to this function's locals, so it must be taken out again
        // before they go out of scope.
        VelMsgBox::SetPresenter([&](VelMsgBox::Kind k, QWidget *p, const QString &title,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton) {
            // Reading the log inside the presenter records what was already on disk when the box
            // came up.
            shown.append({int(k), p, title, text, buttons, TestFiles::Read(hub.LogFilePath())});
            return QMessageBox::Ok;
        });
        hub.Log(QStringLiteral("a\nb"), level, true);
        QCoreApplication::sendPostedEvents();
        VelMsgBox::SetPresenter(nullptr);

        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, kind);
        QCOMPARE(shown[0].parent, &parent);
        QCOMPARE(shown[0].title, QStringLiteral("Undefined App"));
        QCOMPARE(shown[0].text, QStringLiteral("a\nb"));
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // "a\nb" gives two log entries, both written before the box, while the box gets the text
        // once and unsplit.
        QCOMPARE(shown[0].logAtThatTime.count("<br>"), 2);
    }
};

QTEST_MAIN(tst_VelMsgHub)
#include "tst_VelMsgHub.moc"
