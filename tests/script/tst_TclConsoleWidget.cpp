// The console window: the banner, the script pack loaded from a temporary copy that is gone
// afterwards with an empty history, and its geometry as a window of its own.

#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"

#include <QDir>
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
