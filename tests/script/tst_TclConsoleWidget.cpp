// The console window: the banner, the script pack loaded from a temporary copy that is gone
// afterwards with an empty history, and its geometry as a window of its own.

#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestTclConsoleWidget : public QObject
{
    Q_OBJECT

private slots:
    void loadsThePackAndShowsTheBanner()
    {
        const QDir temporary(QDir::tempPath());
        const QStringList before = temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        TclConsoleWidget widget;
        QtclConsole *console = widget.Console();
        QCOMPARE(widget.focusProxy(), console);
        QCOMPARE(console->toPlainText().section('\n', 0, 0),
                 QStringLiteral("Welcome to VELDRIX Dashboard console for Zevod v1.10.3"));
        QCOMPARE(console->toPlainText().split('\n').last(), QStringLiteral("tcl> "));
        QVERIFY(console->History().isEmpty());
        QCOMPARE(temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

        // The help procedures read their texts while the copies existed.
        QString output;
        QVERIFY(console->RunCommand("help nothing", true, true, &output));
        QCOMPARE(output, QStringLiteral("*** Procedure does not exist"));
        QVERIFY(console->RunCommand("set ::shorthelptext(export_wave)", true, true, &output));
        QCOMPARE(output, QStringLiteral("Executes wave export"));

        widget.resize(600, 400);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QDir().mkpath("/tmp/console-grabs");
        widget.grab().save("/tmp/console-grabs/console-window.png");
    }

    // Without a temporary folder the pack is not loaded and the console says why; nothing is
    // copied anywhere else (the copies once went to the root folder).
    void noTemporaryFolderGivesAMessage()
    {
        const QByteArray before = qgetenv("TMPDIR");
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // A file where the temporary folder should be: no folder can be made in it, whoever runs
        // the test.
        const QString notAFolder = scratch.filePath(QStringLiteral("not-a-folder"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv("TMPDIR", QFile::encodeName(notAFolder));
        QStringList written;
        {
            TclConsoleWidget widget;
            const QString text = widget.Console()->toPlainText();
            QVERIFY2(text.contains(QStringLiteral("The Tcl pack is not loaded: no temporary folder could be made for it")),
                     qPrintable(text));
            QCOMPARE(text.split('\n').last(), QStringLiteral("tcl> "));
            for (const char *name : {"VeldrixTclPack.tcl", "VeldrixTclPackHelp.tcl", "VeldrixTclHelpText.txt"}) {
                for (const QString &folder : {QStringLiteral("/"), QDir::currentPath(), scratch.path()}) {
                    if (QFile::exists(folder + QLatin1Char('/') + QLatin1String(name)))
                        written << folder + QLatin1Char('/') + QLatin1String(name);
                }
            }
        }
        if (before.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", before);
        QCOMPARE(written, QStringList());
    }

    void centresInTheScreenArea()
    {
        TclConsoleWidget widget;
        widget.SetScreenArea(QRect(0, 0, 1920, 1040));
        widget.CenterOnScreen();
        QCOMPARE(widget.geometry(), QRect(660, 320, 600, 400));
        widget.SetScreenArea(QRect(100, 50, 801, 601));
        widget.CenterOnScreen();
        QCOMPARE(widget.geometry(), QRect(201, 151, 600, 400));
    }
};

QTEST_MAIN(TestTclConsoleWidget)
#include "tst_TclConsoleWidget.moc"
