#include "app/Banner.h"
#include "foundation/widgets/ClickableLabel.h"
#include "app/CoreInsertion.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "app/WelcomePane.h"
#include "maintenance/bench/ProbeBench.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/app/AppArguments.h"
#include "foundation/widgets/ToolBarWithoutContextMenu.h"
#include "foundation/messages/VelMsgBox.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"
#include "support/BoxRecorder.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

QStringList ActionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return texts;
}

// The log's body: the HTML of its paragraphs, without Qt's document header.
QString LogBody(MainWindow &window)
{
    const QString html = window.Log()->TextView()->document()->toHtml();
    const int start = html.indexOf(QLatin1String("<p"));
    const int end = html.lastIndexOf(QLatin1String("</body>"));
    return html.mid(start, end - start);
}

} // namespace

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void startsOnTheWelcomePage();
    void menusAndToolBar();
    void commandLineReports_data();
    void commandLineReports();
    void shellModeShowsTheConsoleAloneAndSources();
    void helpPages();
    void pagesAndStepButtons();
    void missingDeviceDatabase();
    void transceiverModelsReadTheProject();
    void probeBenchOpensOnceAndIsDeletedOnce();
    void bothLogTabsShowAtEveryWindowSize_data();
    void bothLogTabsShowAtEveryWindowSize();

private:
    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
    UrlRecorder m_urls;
};

void TestMainWindow::initTestCase()
{
    QDesktopServices::setUrlHandler("https", &m_urls, "open");
}

void TestMainWindow::cleanup()
{
    SetFpgaDbFolder(QString());
    m_urls.urls.clear();
}

void TestMainWindow::startsOnTheWelcomePage()
{
    BoxRecorder boxes;
    MainWindow window;
    window.SetCommandLine(&m_noArguments);
    QVERIFY(!window.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(window.windowTitle(), QStringLiteral("VELDRIX Dashboard for Zevod"));
    auto *stack = window.findChild<QStackedWidget *>("stackedWidget");
    QCOMPARE(stack->currentIndex(), 0);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("Welcome_page"));
    QVERIFY(qobject_cast<WelcomePane *>(stack->widget(0)));
    QVERIFY(qobject_cast<CoreInsertion *>(stack->widget(1)));
    QVERIFY(qobject_cast<DesignDebugging *>(stack->widget(2)));

    // The welcome line and the empty line its trailing line break leaves.
    QCOMPARE(window.Log()->TextView()->toPlainText(),
             QStringLiteral("Info : Welcome to VELDRIX Dashboard for Zevod v1.10.3 (Build "
                            "230109)\nInfo : "));
    QCOMPARE(LogBody(window),
             QString::fromUtf8(TestFiles::Read(VEL_TEST_FIXTURES "/app/startup-log.html")));

    auto *tabs = window.findChild<QTabWidget *>("tabWidget");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Logging"));
    QCOMPARE(tabs->widget(0), window.Log());
    QCOMPARE(tabs->tabText(1), QStringLiteral("Console"));
    QCOMPARE(tabs->widget(1), window.Console());
    QCOMPARE(window.Console()->objectName(), QStringLiteral("tclConsole_Widget"));
    QCOMPARE(window.Console()->windowTitle(), window.windowTitle());
    QCOMPARE(window.UiMode(), QStringLiteral("gui"));
    QCOMPARE(window.Console()->Console()->toPlainText().section('\n', 0, 0),
             QStringLiteral("Welcome to VELDRIX Dashboard console for Zevod v1.10.3"));
    QCOMPARE(tabs->tabPosition(), QTabWidget::West);

    const QStringList disabled = {"action_Save_Project", "action_Save_Project_As",
                                  "action_Close_Project", "action_Project_Archive_Manager",
                                  "action_Options",      "action_Connect_Probe",
                                  "action_Core_Insertion", "action_Design_Debugging"};
    for (const QString &name : disabled)
        QVERIFY2(!window.findChild<QAction *>(name)->isEnabled(), qPrintable(name));
    for (const char *name : {"action_Close", "action_User_Guide", "action_Knowledge_Base"})
        QVERIFY2(window.findChild<QAction *>(name)->isEnabled(), name);
    for (const char *hidden : {"action_Firmware_Upgrade", "action_Whats_this", "action_Probe_Bench"})
        QVERIFY2(!window.findChild<QAction *>(hidden)->isVisible(), hidden);

    auto *strip = window.findChild<StatusIndicators *>();
    QVERIFY(strip);
    QCOMPARE(strip->parentWidget(), window.statusBar());
    QCOMPARE(strip->FlowLabel()->text(), QStringLiteral("No flow defined"));

    // The tool bar shows no context menu; the main window would otherwise offer one.
    auto *bar = window.findChild<ToolBarWithoutContextMenu *>("mainToolBar");
    QVERIFY(bar);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(3, 3));
    QApplication::sendEvent(bar, &menuEvent);
    QVERIFY(!QApplication::activePopupWidget());

    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(window.styleSheet().startsWith("QProgressBar::chunk"));

    // A picture of the window as the user sees it: banner, welcome entries, log, status strip.
    window.resize(1200, 800);
    const QImage shot = window.grab().toImage();
    if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
        shot.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/main-window.png");
    // The banner's product name is navy ink in its picture's area, and the welcome entries
    // below it carry their pictures.
    const auto navyIn = [&](QWidget *widget) {
        const QRect area(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (qAbs(c.red() - 28) < 12 && qAbs(c.green() - 52) < 12 && qAbs(c.blue() - 92) < 12)
                    return true;
            }
        return false;
    };
    auto *banner = window.findChild<Banner *>();
    QVERIFY(banner && banner->isVisible());
    QVERIFY(navyIn(banner->LeftPicture()));
    QVERIFY(!navyIn(window.findChild<QWidget *>("statusBar")));
    QVERIFY(navyIn(window.findChild<QWidget *>("openProjectIcon_label")));
    QVERIFY(window.close());
}

void TestMainWindow::menusAndToolBar()
{
    BoxRecorder boxes;
    MainWindow window;
    window.SetCommandLine(&m_noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    const auto menu = [&](const char *name) { return window.findChild<QMenu *>(name); };
    QCOMPARE(menu("menuFile")->title(), QStringLiteral("&File"));
    QCOMPARE(menu("menuTools")->title(), QStringLiteral("&Tools"));
    QCOMPARE(menu("menu_Help")->title(), QStringLiteral("&Help"));
    QCOMPARE(window.menuBar()->actions(),
             QList<QAction *>({menu("menuFile")->menuAction(), menu("menuTools")->menuAction(),
                               menu("menu_Help")->menuAction()}));
    QCOMPARE(ActionTexts(menu("menuFile")->actions()),
             QStringList({"action_New_Project", "-", "action_Open_Project",
                          "action_Open_Recent_Project", "action_Save_Project",
                          "action_Save_Project_As", "-", "action_Close_Project", "-",
                          "action_Project_Archive_Manager", "-", "action_Close"}));
    QCOMPARE(ActionTexts(menu("menuTools")->actions()),
             QStringList({"action_Connect_Probe", "-", "action_Install_Dashboard_Shortcut",
                          "action_Options", "action_Firmware_Upgrade"}));
    QCOMPARE(ActionTexts(menu("menu_Help")->actions()),
             QStringList({"action_Check_for_updates", "-", "action_User_Guide",
                          "action_Knowledge_Base", "action_About", "action_Whats_this", "-",
                          "action_Probe_Bench"}));
    QCOMPARE(ActionTexts(window.findChild<QToolBar *>("mainToolBar")->actions()),
             QStringList({"action_New_Project", "action_Open_Project", "action_Save_Project",
                          "action_Save_Project_As", "-", "action_Connect_Probe", "-",
                          "action_Core_Insertion", "action_Design_Debugging"}));
    auto *connect = window.findChild<QAction *>("action_Connect_Probe");
    QCOMPARE(connect->text(), QStringLiteral("Connect Device"));
    QCOMPARE(connect->toolTip(), QStringLiteral("Connect Probe"));
    // Every action that names a picture shows one.
    for (const char *name : {"action_New_Project", "action_Open_Project", "action_Save_Project",
                             "action_Save_Project_As", "action_Project_Archive_Manager",
                             "action_Connect_Probe", "action_User_Guide", "action_Knowledge_Base",
                             "action_About", "action_Core_Insertion", "action_Design_Debugging"})
        QVERIFY2(!window.findChild<QAction *>(name)->icon().pixmap(24, 24).isNull(), name);
    QVERIFY(window.close());
}

void TestMainWindow::commandLineReports_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("parse error") << QStringList{"VeldrixDashboard", "-ui_mode"}
                                 << QStringList{"Error : Missing value for arguments \"-ui_mode\"."};
    QTest::newRow("missing project")
        << QStringList{"VeldrixDashboard", "-project", "/nonexistent/p.vpj"}
        << QStringList{"Error : Failed to open project file in read mode.",
                       "Error : Message id : 0x80010002",
                       "Info : Failed to open project file \"/nonexistent/p.vpj\"."};
}

void TestMainWindow::commandLineReports()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, errors);

    const AppArguments commandLine(arguments);
    BoxRecorder boxes;
    MainWindow window;
    window.SetCommandLine(&commandLine);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    const QStringList expected = QStringList{"Info : Welcome to VELDRIX Dashboard for Zevod "
                                             "v1.10.3 (Build 230109)",
                                             "Info : "} +
                                 errors;
    QTRY_COMPARE_WITH_TIMEOUT(window.Log()->TextView()->toPlainText().split('\n'), expected, Waits::ReplyMs);
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(window.close());
}

void TestMainWindow::shellModeShowsTheConsoleAloneAndSources()
{
    QTemporaryDir folder;
    const QString script = folder.path() + "/start.tcl";
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("set ::started [info script]\n");
    file.close();
    const AppArguments commandLine(
        QStringList{"VeldrixDashboard", "-ui_mode", "shell", "-source", script});
    BoxRecorder boxes;
    QPointer<TclConsoleWidget> detached;
    {
        MainWindow window;
        window.SetCommandLine(&commandLine);
        TclConsoleWidget *console = window.Console();
        detached = console;
        QTRY_VERIFY_WITH_TIMEOUT(console->isVisible(), Waits::ReplyMs);
        QVERIFY(!window.isVisible());
        QVERIFY(console->isWindow());
        QCOMPARE(window.UiMode(), QStringLiteral("shell"));
        // The script runs as if typed, after the single-instance test.
        QTRY_VERIFY_WITH_TIMEOUT(
            console->Console()->toPlainText().contains("tcl> source " + script + "\n"), Waits::ReplyMs);
        QString started;
        QVERIFY(console->Console()->RunCommand("set ::started", false, true, &started));
        QCOMPARE(started, script);
        QCOMPARE(window.Log()->TextView()->toPlainText().split('\n'),
                 (QStringList{"Info : Welcome to VELDRIX Dashboard for Zevod v1.10.3 (Build 230109)",
                              "Info : "}));
        QVERIFY(boxes.boxes.isEmpty());
    }
    // The console, a window of its own, went with the main window.
    QVERIFY(detached.isNull());
}

void TestMainWindow::helpPages()
{
    BoxRecorder boxes;
    MainWindow window;
    window.SetCommandLine(&m_noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    window.findChild<QAction *>("action_User_Guide")->trigger();
    window.findChild<QAction *>("action_Knowledge_Base")->trigger();
    auto *welcome = window.findChild<WelcomePane *>();
    emit welcome->GettingsStarted();
    emit welcome->UserGuide();
    emit welcome->KnowledgeBase();
    QCOMPARE(m_urls.urls,
             QList<QUrl>({QUrl("https://www.veldrix.example/dashboard/user-guide"),
                          QUrl("https://www.veldrix.example/support/knowledge-base"),
                          QUrl("https://www.veldrix.example/dashboard/getting-started"),
                          QUrl("https://www.veldrix.example/dashboard/user-guide"),
                          QUrl("https://www.veldrix.example/support/knowledge-base")}));
    for (const QUrl &url : m_urls.urls)
        QVERIFY(url.host().endsWith(".example"));
    QVERIFY(window.close());
}

void TestMainWindow::pagesAndStepButtons()
{
    BoxRecorder boxes;
    MainWindow window;
    window.SetCommandLine(&m_noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    auto *stack = window.findChild<QStackedWidget *>("stackedWidget");
    auto *host = window.findChild<CoreInsertion *>();
    // A step button brings the core-insertion page forward.
    QTest::mouseClick(host->CaptureUnitsButton(), Qt::LeftButton);
    QCOMPARE(stack->currentIndex(), int(MainWindow::CoreInsertionPage));
    // Debug Design shows the design-debugging page.
    QTest::mouseClick(host->DesignDebuggingButton(), Qt::LeftButton);
    QCOMPARE(stack->currentIndex(), int(MainWindow::DesignDebuggingPage));
    QCOMPARE(stack->currentWidget(), window.DebuggingPage());
    // The host is bound to the window's project model from the start.
    QCOMPARE(host->Project(), window.Project());
    QVERIFY(window.close());
}

void TestMainWindow::missingDeviceDatabase()
{
    QTemporaryDir emptyFolder;
    SetFpgaDbFolder(emptyFolder.path());
    BoxRecorder boxes;
    {
        MainWindow window;
        window.SetCommandLine(&m_noArguments);
        bool shown = false;
        struct ShowWatch : QObject
        {
            bool *shown;
            explicit ShowWatch(bool *s) : shown(s) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Show)
                    *shown = true;
                return false;
            }
        } watch(&shown);
        window.installEventFilter(&watch);

        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.at(0).kind, VelMsgBox::Kind::Critical);
        QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Application Corrupted"));
        QCOMPARE(boxes.boxes.at(0).text,
                 QStringLiteral("FPGA database components are missing.\nPlease re-install "
                                "VELDRIX Dashboard."));
        // No form was built.
        QVERIFY(!window.findChild<QStackedWidget *>());
        QVERIFY(!window.Log());

        // The close armed by the check ends the event loop; the command line is never handled.
        bool timedOut = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [&] {
            timedOut = true;
            QCoreApplication::quit();
        });
        watchdog.start(Waits::ReplyMs);
        QCoreApplication::exec();
        QVERIFY(!timedOut);
        QVERIFY(!shown);
        QCOMPARE(boxes.boxes.size(), 1);
    }
}

void TestMainWindow::transceiverModelsReadTheProject()
{
    LinkTransceivers &links = LinkTransceivers::Instance();
    {
        BoxRecorder boxes;
        MainWindow window;
        window.SetCommandLine(&m_noArguments);
        CfgDBLinkSettings *link = window.Project()->CoreInsertion()->LinkSettings();
        QCOMPARE(links.Probe().LinkSettings(), link);
        QCOMPARE(links.Ip()->LinkSettings(), link);
    }
    // The models outlive the window and its project.
    QVERIFY(links.Probe().LinkSettings() == nullptr);
    QVERIFY(links.Ip()->LinkSettings() == nullptr);
    QVERIFY(links.Ip()->LineRates().isEmpty());
}


// The hidden Probe Bench action opens one bench at a time; each closed bench is deleted exactly
// once, after its close has been handled, and the next trigger builds a new one.
void TestMainWindow::probeBenchOpensOnceAndIsDeletedOnce()
{
    BoxRecorder boxes;
    MainWindow window;
    window.SetCommandLine(&m_noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    auto *action = window.findChild<QAction *>("action_Probe_Bench");
    QVERIFY(!action->isVisible());
    QVERIFY(!window.findChild<QAction *>("action_Firmware_Upgrade")->isVisible());
    QVERIFY(!window.Bench());
    QList<ProbeBench *> seen;
    for (int round = 0; round < 3; ++round) {
        action->trigger();
        ProbeBench *bench = window.Bench();
        QVERIFY(bench && bench->isVisible());
        QVERIFY(!seen.contains(bench));
        seen << bench;
        action->trigger();
        QCOMPARE(window.Bench(), bench);
        QCOMPARE(window.findChildren<ProbeBench *>().size(), 1);

        QSignalSpy destroyed(bench, &QObject::destroyed);
        // The third round leaves by Escape (the dialog's reject), the others by the close button.
        if (round == 2)
            QTest::keyClick(bench, Qt::Key_Escape);
        else
            QVERIFY(bench->close());
        QVERIFY(!window.Bench());
        QCOMPARE(destroyed.size(), 0); // not inside its own close handling
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(destroyed.size(), 1);
        QVERIFY(window.findChildren<ProbeBench *>().isEmpty());
    }
    QVERIFY(window.close());
}

// The log tabs stand one above the other left of the log: at the designed window size and at a
// large (maximised) one both tabs are whole.
void TestMainWindow::bothLogTabsShowAtEveryWindowSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("designed") << QSize();
    QTest::newRow("large") << QSize(1600, 1000);
}

void TestMainWindow::bothLogTabsShowAtEveryWindowSize()
{
    QFETCH(QSize, size);
    BoxRecorder boxes;
    MainWindow window;
    window.SetCommandLine(&m_noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    if (size.isValid())
        window.resize(size);
    else
        size = window.size();
    QTRY_COMPARE_WITH_TIMEOUT(window.size(), size, Waits::ReplyMs);
    auto *tabs = window.findChild<QTabWidget *>("tabWidget");
    QTabBar *bar = tabs->tabBar();
    QTRY_VERIFY_WITH_TIMEOUT(bar->height() > 0, Waits::ReplyMs);
    QCOMPARE(bar->count(), 2);
    for (int i = 0; i < bar->count(); ++i)
        QVERIFY2(bar->rect().contains(bar->tabRect(i)),
                 qPrintable(QStringLiteral("tab %1 at %2..%3 of a bar %4 high in a log %5 high")
                                .arg(i).arg(bar->tabRect(i).top()).arg(bar->tabRect(i).bottom())
                                .arg(bar->height()).arg(tabs->height())));
    QVERIFY(window.grab().save(QStringLiteral(VEL_BINARY_DIR "/MainWindow-logtabs-%1.png").arg(QTest::currentDataTag())));
}

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
