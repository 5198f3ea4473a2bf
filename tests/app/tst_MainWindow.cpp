#include "app/Banner.h"
#include "ui/coreinsertion/capture/CaptureUnit.h"
#include "ui/coreinsertion/capture/CaptureUnits.h"
#include "ui/coreinsertion/capture/IPTree.h"
#include "ui/coreinsertion/capture/StatusLine.h"
#include "ui/coreinsertion/link/LinkCfg.h"
#include "ui/debugging/logic/AndOrLogic.h"
#include "ui/debugging/logic/TULogic.h"
#include "ui/debugging/trigger/OtherCaptureUnitsDialog.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "sim/bus/SimBench.h"
#include "support/ModalDialogs.h"
#include "foundation/widgets/ClickableLabel.h"
#include "app/CoreInsertion.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "capture/control/CaptureProgress.h"
#include "foundation/widgets/LineEditWithContextMenu.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/capture/MultipleCaptureWidget.h"
#include "ui/debugging/equation/EquationOperation.h"
#include "ui/debugging/equation/EquationTableView.h"
#include "ui/debugging/equation/ValueWidget.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"
#include "app/WelcomePane.h"
#include "maintenance/bench/ProbeBench.h"
#include "devices/FpgaDbFilePath.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/app/AppArguments.h"
#include "foundation/widgets/ToolBarWithoutContextMenu.h"
#include "foundation/messages/VelMsgBox.h"
#include "script/QtclConsole.h"
#include "script/TclConsoleWidget.h"
#include "support/AppFontSize.h"
#include "support/BoxRecorder.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QTimer>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTreeWidget>
#include <QLabel>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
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
#include <QtMath>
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


// A widget is whole in sight when no ancestor clips it.
bool WholeInSight(const QWidget *w)
{
    return w->isVisible() && w->visibleRegion() == QRegion(w->rect());
}

// A widget that holds others is whole in sight when no ancestor clips it (its fields, drawn over it,
// take their area out of its visible region).
bool UnclippedInSight(const QWidget *w)
{
    if (!w->isVisible())
        return false;
    for (const QWidget *outer = w->parentWidget(); outer; outer = outer->parentWidget())
        if (!outer->rect().contains(QRect(w->mapTo(outer, QPoint(0, 0)), w->size())))
            return false;
    return true;
}

// A drop-down's arrow is drawn in a grab of the window: dark ink within the arrow's area.
bool ArrowDrawn(const QImage &shot, const QWidget *window, const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    for (int y = arrow.top(); y <= arrow.bottom(); ++y)
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            if (shot.pixelColor(box->mapTo(window, QPoint(x, y))).lightness() < 128)
                return true;
    return false;
}

QString Where(const QWidget *w)
{
    const QRect seen = w->visibleRegion().boundingRect();
    return QStringLiteral("%1 %2x%3 in sight %4x%5, wants %6x%7")
        .arg(w->objectName())
        .arg(w->width())
        .arg(w->height())
        .arg(seen.width())
        .arg(seen.height())
        .arg(w->sizeHint().width())
        .arg(w->sizeHint().height());
}

// Why a combo box does not show its arrow and its whole current text; empty when it does.
QString ComboCut(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.currentText = box->currentText();
    const QStyle *style = box->style();
    const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    if (!WholeInSight(box))
        return QStringLiteral("not whole in sight: ") + Where(box);
    if (arrow.isEmpty() || !box->rect().contains(arrow))
        return QStringLiteral("arrow outside: ") + Where(box);
    if (box->fontMetrics().horizontalAdvance(box->currentText()) > field.width())
        return QStringLiteral("text \"%1\" cut: ").arg(box->currentText()) + Where(box);
    return QString();
}

// Why a line edit does not show its whole text; empty when it does.
QString TextCut(const QLineEdit *edit)
{
    if (!WholeInSight(edit))
        return QStringLiteral("not whole in sight: ") + Where(edit);
    // The text has 2 pixels of the edit's own on either side, inside its frame and text margins.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QMargins margins = edit->textMargins();
    const int room = edit->contentsRect().width() - 2 * frame - margins.left() - margins.right() - 4;
    if (edit->fontMetrics().horizontalAdvance(edit->text()) > room)
        return QStringLiteral("text \"%1\" cut: ").arg(edit->text()) + Where(edit);
    return QString();
}

// Why a label does not show all its lines; empty when it does.
QString LabelCut(const QLabel *label)
{
    const int lines = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    if (lines > label->height() || (!label->wordWrap() && label->sizeHint().width() > label->width()))
        return QStringLiteral("\"%1\" cut: ").arg(label->text()) + Where(label);
    return QString();
}

// Why a header does not show every title and cell of its columns whole, in the font of each
// text; empty when it does. cells: per row, the texts and fonts of its columns.
QString ColumnsCut(const QHeaderView *header, const QList<QList<QPair<QString, QFont>>> &cells,
                   int cellMargin)
{
    QStringList cut;
    const int titleMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < header->count(); ++c) {
        const QString title = header->model()->headerData(c, header->orientation()).toString();
        if (qCeil(QFontMetricsF(header->font()).horizontalAdvance(title)) + titleMargin > header->sectionSize(c))
            cut << QStringLiteral("title \"%1\" in %2").arg(title).arg(header->sectionSize(c));
        for (const QList<QPair<QString, QFont>> &row : cells) {
            const QPair<QString, QFont> &cell = row.value(c);
            if (qCeil(QFontMetricsF(cell.second).horizontalAdvance(cell.first)) + cellMargin > header->sectionSize(c))
                cut << QStringLiteral("\"%1\" in %2").arg(cell.first).arg(header->sectionSize(c));
        }
    }
    // No column lies beyond the view: nothing is scrolled out sideways.
    if (header->length() > header->width())
        cut << QStringLiteral("columns %1 wide in a view %2 wide").arg(header->length()).arg(header->width());
    return cut.join(QStringLiteral("; "));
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
    void anExitNobodySeesClosesADialogLeftOpen();
    void helpPages();
    void pagesAndStepButtons();
    void transceiverModelsReadTheProject();
    void probeBenchOpensOnceAndIsDeletedOnce();
    void bothLogTabsShowAtEveryWindowSize_data();
    void bothLogTabsShowAtEveryWindowSize();
    void debuggingPageShowsTheTriggerValueAndTheWholeStatus_data();
    void debuggingPageShowsTheTriggerValueAndTheWholeStatus();
    void capturePageIsWholeAtTheDesignedSize_data();
    void capturePageIsWholeAtTheDesignedSize();
    void dialogsShowEveryColumnWhole_data();
    void dialogsShowEveryColumnWhole();
    void linkPageIsWholeAtTheDesignedSize_data();
    void linkPageIsWholeAtTheDesignedSize();
    // Last: the application's quit it waits for makes every later modal loop return at once.
    void missingDeviceDatabase();

private:
    // Shows the window started without arguments at the size (the designed size when invalid).
    void ShowAtSize(MainWindow &window, const QSize &size);
    // A copy of the project file in the folder, opened in the window; its path.
    QString OpenCopy(MainWindow &window, const QTemporaryDir &folder, const QString &source);

    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
    UrlRecorder m_urls;
};

void TestMainWindow::ShowAtSize(MainWindow &window, const QSize &size)
{
    window.SetCommandLine(&m_noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    const QSize wanted = size.isValid() ? size : window.size();
    window.resize(wanted);
    QTRY_COMPARE_WITH_TIMEOUT(window.size(), wanted, Waits::ReplyMs);
}

QString TestMainWindow::OpenCopy(MainWindow &window, const QTemporaryDir &folder, const QString &source)
{
    const QString path = folder.filePath(QFileInfo(source).fileName());
    if (!QFile::copy(source, path))
        return QString();
    return window.OpenProjectFile(path, false, true) == 0 ? path : QString();
}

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
                                 << QStringList{"Error : Missing value for argument \"-ui_mode\"."};
    QTest::newRow("missing project")
        << QStringList{"VeldrixDashboard", "-project", "/nonexistent/p.vpj"}
        << QStringList{"Error : Failed to open project file in read mode. No such file or directory.",
                       "Error : Message id : 0x80010002",
                       "Error : Failed to open project file \"/nonexistent/p.vpj\"."};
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

void TestMainWindow::anExitNobodySeesClosesADialogLeftOpen()
{
    // Where nobody sees, the script of the command line ends the program once it has returned. A
    // dialog that something other than the script opened while the script waited (none should open
    // there; one that does all the same) must not hold that end: its loop, above the script's wait,
    // would keep the script's caller from ever going on. The script's exit closes it, and the
    // program ends with the exit's status.
    QTemporaryDir folder;
    const QString waiting = folder.filePath("waiting");
    const QString go = folder.filePath("go");
    const QString script = folder.filePath("exit.tcl");
    QVERIFY(TestFiles::Write(script, QStringLiteral("close [open {%1} w]\n"
                                                   "for {set i 0} {$i < 2500 && ![file exists {%2}]} {incr i} "
                                                   "{after 20}\n"
                                                   "exit 7\n")
                                         .arg(waiting, go)
                                         .toUtf8()));
    const AppArguments commandLine(QStringList{"VeldrixDashboard", "-ui_mode", "shell", "-source", script});
    VelMsgBox::SetUnattended(true);
    const auto seen = qScopeGuard([] { VelMsgBox::SetUnattended(false); });
    BoxRecorder boxes;
    MainWindow window;
    QDialog leftOpen;
    leftOpen.setWindowTitle(QStringLiteral("Left open"));
    // Once the script waits, the dialog opens and the script goes on to its exit.
    QTimer opener;
    connect(&opener, &QTimer::timeout, this, [&] {
        if (!QFileInfo::exists(waiting))
            return;
        opener.stop();
        QTimer::singleShot(0, &leftOpen, [&go] { TestFiles::Write(go, QByteArray()); });
        leftOpen.exec();
    });
    opener.start(10);
    // A run that never ends ends the row instead of the suite.
    bool hung = false;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, this, [&hung] {
        hung = true;
        QCoreApplication::exit(-1);
    });
    bound.start(Waits::ReplyMs);
    window.SetCommandLine(&commandLine);
    const int status = QCoreApplication::exec();
    QVERIFY2(!hung, "the program did not end with the dialog open");
    QCOMPARE(status, 7);
    QVERIFY(!leftOpen.isVisible());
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
    ShowAtSize(window, size);
    if (QTest::currentTestFailed())
        return;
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

// On the design-debugging page of the sample project, at the designed window size (with the
// platform's font, which offscreen is 12 points, and with 9 and 12 points, as an X11 desktop
// without settings and a larger one give) and at a large one: the trigger condition's operation
// and value are in sight whole, the longest status a capture reports is whole in the
// multiple-capture list, and the unit's capture settings show the whole capture status (the
// status with its value, the capture and capture-sample bars with their counts) without being
// scrolled, in a window that keeps its size.
void TestMainWindow::debuggingPageShowsTheTriggerValueAndTheWholeStatus_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("rangeInSight");
    // At 12 points in 1200 pixels the two values of a range do not fit beside the rest: the table
    // scrolls sideways.
    QTest::newRow("designed") << QSize() << 0 << false;
    QTest::newRow("designed, 9 points") << QSize() << 9 << true;
    QTest::newRow("designed, 12 points") << QSize() << 12 << false;
    QTest::newRow("large") << QSize(1600, 1000) << 0 << true;
}

void TestMainWindow::debuggingPageShowsTheTriggerValueAndTheWholeStatus()
{
    QFETCH(QSize, size);
    QFETCH(int, points);
    QFETCH(bool, rangeInSight);
    const AppFontSize fontSize(points);
    BoxRecorder boxes;
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("demo.vpj"));
    // The sample with trigger units that offer the comparisons and ranges too.
    QByteArray sample = TestFiles::Read(VEL_SOURCE_DIR "/examples/demo/demo.vpj");
    QVERIFY(sample.contains("TriggerUnitType=\"0\""));
    QVERIFY(TestFiles::Write(project, sample.replace("TriggerUnitType=\"0\"", "TriggerUnitType=\"1\"")));
    MainWindow window;
    ShowAtSize(window, size);
    if (QTest::currentTestFailed())
        return;
    const QSize shown = window.size();
    QCOMPARE(window.OpenProjectFile(project, false, true), 0u);
    window.findChild<QAction *>("action_Design_Debugging")->trigger();
    DesignDebugging *page = window.DebuggingPage();
    DesignDebuggingSingleCaptureUnit *tab = page->Tab(0);
    QVERIFY(tab);

    // The longest status: a link overflow while the data are transferred and encoded.
    CaptureProgress progress;
    progress.SetStatus(CaptureProgress::LinkOverflow | CaptureProgress::Transferring);
    progress.SetNrOfCaptures(1);
    progress.SetCaptureNr(1);
    progress.SetNrOfSamples(1024);
    progress.SetSampleNr(512);
    page->Progress(0, &progress);
    QCoreApplication::processEvents();

    // A widget is whole in sight when no ancestor clips it.
    const auto whole = WholeInSight;
    auto where = [](const QWidget *w) {
        return QStringLiteral("%1 %2x%3, in sight %4x%5, wants %6")
            .arg(w->objectName()).arg(w->width()).arg(w->height())
            .arg(w->visibleRegion().boundingRect().width()).arg(w->visibleRegion().boundingRect().height())
            .arg(w->sizeHint().width()) + QStringLiteral(" %1 high for its width").arg(w->heightForWidth(w->width()));
    };

    // The panel follows the status's height as the layouts settle.
    CaptureSettingsWidget *settings = tab->CaptureSettings();
    const auto outOfSight = [&] {
        QStringList parts;
        for (const char *name : {"status_label", "statusValue_label", "capture_label", "capture_progressBar",
                                 "captureValue_label", "captureSample_label", "captureSample_progressBar",
                                 "captureSampleValue_label"}) {
            const QWidget *part = settings->findChild<QWidget *>(QLatin1String(name));
            if (part == nullptr || !whole(part))
                parts << (part ? where(part) : QLatin1String(name));
        }
        return parts.join(QStringLiteral("; "));
    };
    QTRY_VERIFY2(outOfSight().isEmpty(), qPrintable(outOfSight()));
    QCOMPARE(settings->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->verticalScrollBar()->value(), 0);
    QCOMPARE(window.size(), shown);

    auto *status = settings->findChild<QLabel *>(QStringLiteral("statusValue_label"));
    QVERIFY(status->text().contains(QStringLiteral("Transferring and Encoding Data")));
    // A status wraps: it is whole when its lines take no more than its height.
    auto fits = [](const QLabel *label) { return label->heightForWidth(label->width()) <= label->height(); };
    QVERIFY2(whole(status) && fits(status), qPrintable(where(status)));
    QLabel *state = nullptr;
    for (QLabel *label : page->MultipleCapture()->findChildren<QLabel *>())
        if (label->text() == status->text())
            state = label;
    QVERIFY(state);
    QVERIFY2(whole(state) && fits(state), qPrintable(where(state)));

    // The AND equation of the trigger holds the sample's condition on the counter.
    EquationTableView *conditions = nullptr;
    for (EquationTableView *table : tab->findChildren<EquationTableView *>())
        if (table->isVisible() && table->RowCount() > 0)
            conditions = table;
    QVERIFY(conditions);
    auto *operation = qobject_cast<EquationOperation *>(conditions->indexWidget(conditions->model()->index(0, 2)));
    QVERIFY(operation);
    QVERIFY2(whole(operation) && operation->width() >= operation->sizeHint().width(), qPrintable(where(operation)));
    auto *name = qobject_cast<QLabel *>(conditions->indexWidget(conditions->model()->index(0, 1)));
    QVERIFY(name);
    QVERIFY2(whole(name) && name->width() >= name->sizeHint().width(), qPrintable(where(name)));
    QLineEdit *value = operation->ValueEditor(0)->Edit();
    QVERIFY2(whole(value) && value->width() >= value->sizeHint().width(), qPrintable(where(value)));

    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-")).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QImage shot = window.grab().toImage();
    QVERIFY(shot.save(QStringLiteral(VEL_BINARY_DIR "/MainWindow-debugging-%1.png").arg(tag)));
    // The bars are drawn where they are in sight: the capture's full, the sample's half full.
    const auto green = [&](const char *bar, double at) {
        const QWidget *w = settings->findChild<QWidget *>(QLatin1String(bar));
        return shot.pixelColor(w->mapTo(&window, QPoint(int(w->width() * at), w->height() / 2))) == QColor(0, 179, 0);
    };
    QVERIFY(green("capture_progressBar", 0.25) && green("capture_progressBar", 0.75));
    QVERIFY(green("captureSample_progressBar", 0.25) && !green("captureSample_progressBar", 0.75));

    // Every panel's title is whole in its bar, the bars being as high as the font needs.
    QList<QLabel *> titles = tab->findChildren<QLabel *>(QStringLiteral("title_label"));
    titles << page->MultipleCapture()->findChild<QLabel *>(QStringLiteral("title_label"));
    QStringList titlesCut;
    for (const QLabel *title : titles)
        if (title->isVisible() && (!WholeInSight(title) || !LabelCut(title).isEmpty()))
            titlesCut << Where(title) + QLatin1Char(' ') + LabelCut(title);
    QVERIFY2(titlesCut.isEmpty(), qPrintable(titlesCut.join(QStringLiteral("; "))));
    QVERIFY(titles.size() >= 7);

    // The trigger's output logic is whole in sight, drawn narrower where the page is narrow: its
    // terminal wire is blue where the scaled drawing puts it.
    TULogic *logic = nullptr;
    for (TULogic *diagram : tab->findChildren<TULogic *>())
        if (diagram->isVisible())
            logic = diagram;
    QVERIFY(logic);
    QVERIFY2(WholeInSight(logic) && logic->width() >= qCeil(TULogic::DrawingWidth * logic->Scale()), qPrintable(Where(logic)));
    const QPoint terminal = logic->Combiner()->OutputPoint() + QPoint(8, 0);
    const QPoint drawn(qRound(terminal.x() * logic->Scale()), terminal.y());
    QCOMPARE(shot.pixelColor(logic->mapTo(&window, drawn)), QColor(Qt::blue));

    // The panels above the viewer have the height they need; the viewer, where the captures are
    // looked at, all the rest.
    auto *rows = tab->findChild<QSplitter *>(QStringLiteral("splitter_2"), Qt::FindDirectChildrenOnly);
    auto *above = rows->findChild<QSplitter *>(QStringLiteral("splitter"), Qt::FindDirectChildrenOnly);
    QTRY_COMPARE(rows->sizes().value(0), above->minimumSizeHint().height());
    QCOMPARE(rows->sizes().value(1), rows->height() - rows->handleWidth() - rows->sizes().value(0));

    // A range shows a second value: its column widens with it.
    QCOMPARE(operation->SetOperationText(QStringLiteral("[...]")), 0);
    QCoreApplication::processEvents();
    if (rangeInSight) {
        for (int which : {0, 1}) {
            QLineEdit *edit = operation->ValueEditor(which)->Edit();
            QTRY_VERIFY2(whole(edit) && edit->width() >= edit->sizeHint().width(), qPrintable(where(edit)));
        }
    }
    QVERIFY(window.grab().save(QStringLiteral(VEL_BINARY_DIR "/MainWindow-debugging-%1-range.png").arg(tag)));
}

// The capture configuration page at the designed window size, the log window shown, in 9 and 12
// points, with the sample project and with two units on Cyclone 10 (the second with comparisons,
// a sampling frequency and a narrow group): the page never scrolls sideways and opens at its top;
// the units' tree shows its rows whole; the settings' drop-downs show their arrows and whole texts
// and the count fields their sentences; the advice lines are whole at their width, in sight
// without scrolling in 9 points and below the settings (reached by scrolling down) in 12.
void TestMainWindow::capturePageIsWholeAtTheDesignedSize_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("adviceInSight");
    const QString sample = QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj");
    const QString cyclone = QStringLiteral(VEL_TEST_FIXTURES "/app/cyclone10-two-units.vpj");
    QTest::newRow("sample, 9 points") << sample << 0 << 9 << true;
    QTest::newRow("sample, 12 points") << sample << 0 << 12 << false;
    QTest::newRow("two units on Cyclone 10, 9 points") << cyclone << 0 << 9 << true;
    QTest::newRow("two units on Cyclone 10, 12 points") << cyclone << 0 << 12 << false;
    QTest::newRow("Cyclone 10 unit with comparisons and long advice, 9 points") << cyclone << 1 << 9 << false;
    QTest::newRow("Cyclone 10 unit with comparisons and long advice, 12 points") << cyclone << 1 << 12 << false;
}

void TestMainWindow::capturePageIsWholeAtTheDesignedSize()
{
    QFETCH(QString, project);
    QFETCH(int, unit);
    QFETCH(int, points);
    QFETCH(bool, adviceInSight);
    const AppFontSize fontSize(points);
    BoxRecorder boxes;
    QTemporaryDir folder;
    MainWindow window;
    ShowAtSize(window, QSize());
    if (QTest::currentTestFailed())
        return;
    const QSize shown = window.size();
    QVERIFY(!OpenCopy(window, folder, project).isEmpty());
    window.findChild<QAction *>("action_Core_Insertion")->trigger();
    auto *host = window.findChild<CoreInsertion *>();
    QTest::mouseClick(host->CaptureUnitsButton(), Qt::LeftButton);
    CaptureUnits *page = host->CaptureUnitsPage();
    IPTree *tree = page->Tree();
    tree->setCurrentItem(tree->UnitRow(unit));
    QTRY_COMPARE(page->CurrentPage(), 0);
    auto *area = page->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QWidget *editor = page->CaptureUnitPage();

    // The advice lines keep the height of their lines as the layouts settle.
    QList<QLabel *> advice;
    for (StatusLine *line : editor->findChildren<StatusLine *>())
        advice << line->findChild<QLabel *>(QStringLiteral("text_label"));
    QVERIFY(advice.size() >= 3);
    const auto adviceCut = [&] {
        QStringList cut;
        for (const QLabel *line : advice)
            if (!LabelCut(line).isEmpty())
                cut << LabelCut(line);
        return cut.join(QStringLiteral("; "));
    };
    QTRY_VERIFY2(adviceCut().isEmpty(), qPrintable(adviceCut()));
    QCOMPARE(window.size(), shown);
    // The page opens at its top left.
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
    QCOMPARE(area->verticalScrollBar()->value(), 0);

    // Everything named is whole once the layouts have settled (the wrapped lines' heights travel
    // up to the page's least height).
    const auto cutParts = [&] {
        QStringList cut;
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            QList<QTreeWidgetItem *> items{tree->topLevelItem(row)};
            for (int child = 0; child < items.first()->childCount(); ++child)
                items << items.first()->child(child);
            for (QTreeWidgetItem *item : items) {
                const QWidget *w = tree->itemWidget(item, 0);
                if (!WholeInSight(w) || w->width() < w->sizeHint().width())
                    cut << Where(w);
            }
        }
        for (const char *name : {"TriggerUnitType_comboBox", "CounterWidth_comboBox", "SequencerDepth_comboBox",
                                 "NrOfDataPipes_comboBox", "FifoDepth_comboBox"}) {
            const QString why = ComboCut(editor->findChild<QComboBox *>(QLatin1String(name)));
            if (!why.isEmpty())
                cut << why;
        }
        for (const char *name : {"NrOfDataGroups_lineEdit", "NrOfDataProbes_lineEdit", "NrOfDataOnlyProbes_lineEdit",
                                 "SamplingClockFrequency_lineEdit"}) {
            const QString why = TextCut(editor->findChild<QLineEdit *>(QLatin1String(name)));
            if (!why.isEmpty())
                cut << why;
        }
        for (QLabel *line : advice) {
            // Never beyond the page's width; in sight as it is, or once scrolled down to.
            if (line->mapTo(area->widget(), QPoint(line->width(), 0)).x() > area->viewport()->width())
                cut << QStringLiteral("beyond the page: ") + Where(line);
            if (!adviceInSight)
                area->ensureWidgetVisible(line, 0, 0);
            if (!WholeInSight(line))
                cut << Where(line);
        }
        area->verticalScrollBar()->setValue(0);
        if (area->horizontalScrollBar()->maximum() != 0)
            cut << QStringLiteral("the page scrolls sideways by %1").arg(area->horizontalScrollBar()->maximum());
        return cut.join(QStringLiteral("; "));
    };
    QTRY_VERIFY2(cutParts().isEmpty(), qPrintable(cutParts()));

    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-")).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QImage shot = window.grab().toImage();
    QVERIFY(shot.save(QStringLiteral(VEL_BINARY_DIR "/MainWindow-capture-%1.png").arg(tag)));
    // The drop-down arrows are drawn in the boxes: dark ink in the middle of each arrow.
    for (const char *name : {"TriggerUnitType_comboBox", "FifoDepth_comboBox"}) {
        auto *box = editor->findChild<QComboBox *>(QLatin1String(name));
        QVERIFY2(ArrowDrawn(shot, &window, box), name);
    }
}

// The probe connection dialog (listing the connected probe "Used by this application", in bold),
// the dialog that takes triggers from other capture units (both in 9 and 12 points) and the
// project archive manager with the sample's archive (12 points), opened as a user does: every
// column title and cell is whole and no column lies beyond the dialog.
void TestMainWindow::dialogsShowEveryColumnWhole_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<int>("points");
    for (const char *name : {"probe connection", "triggers from other units"})
        for (int points : {9, 12})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 points").arg(QLatin1String(name)).arg(points)))
                << QString::fromLatin1(name) << points;
    QTest::newRow("archive manager, 12 points") << QStringLiteral("archive manager") << 12;
}

void TestMainWindow::dialogsShowEveryColumnWhole()
{
    QFETCH(QString, dialogName);
    const bool probeDialog = dialogName == QLatin1String("probe connection");
    QFETCH(int, points);
    const AppFontSize fontSize(points);
    BoxRecorder boxes;
    if (probeDialog)
        SimBench::InstallDefault();
    const auto uninstall = qScopeGuard([probeDialog] {
        if (probeDialog)
            SimBench::Uninstall();
    });
    QTemporaryDir folder;
    QString cut;
    QImage shot;
    QWidget *dialog = nullptr;
    {
        MainWindow window;
        ShowAtSize(window, QSize());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!OpenCopy(window, folder, QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj")).isEmpty());
        if (probeDialog) {
            auto *connect = window.findChild<QAction *>("action_Connect_Probe");
            connect->trigger();
            ConnectProbeDialog *probe = window.ProbeDialog();
            auto *devices = probe->findChild<QTreeWidget *>(QStringLiteral("devices_treeWidget"));
            const int margin = 2 * (devices->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, devices) + 1);
            // The one row's cells whole, and the table inside the dialog.
            const auto cutTable = [&] {
                QList<QList<QPair<QString, QFont>>> cells{{}};
                for (int c = 0; c < devices->columnCount(); ++c)
                    cells[0] << qMakePair(devices->topLevelItem(0)->text(c), devices->topLevelItem(0)->font(c));
                QString cut = ColumnsCut(devices->header(), cells, margin);
                if (!probe->rect().contains(devices->geometry()))
                    cut += QStringLiteral(" table %1 wide in a dialog %2 wide").arg(devices->geometry().right()).arg(probe->width());
                return cut;
            };
            // As it first lists the probe, free to use: the dialog is as wide as its table.
            QTRY_COMPARE_WITH_TIMEOUT(devices->topLevelItemCount(), 1, Waits::ReplyMs);
            auto *button = probe->findChild<QPushButton *>(QStringLiteral("connect_pushButton"));
            QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), Waits::ReplyMs);
            QTRY_VERIFY2(cutTable().isEmpty(), qPrintable(QStringLiteral("before connecting: ") + cutTable()));
            button->click();
            QVERIFY(probe->IsConnected());
            connect->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(devices->topLevelItemCount() == 1 && devices->topLevelItem(0)->text(6).startsWith(QStringLiteral("Used by this")), Waits::ReplyMs);
            QVERIFY(devices->topLevelItem(0)->font(6).bold());
            QTRY_VERIFY2(cutTable().isEmpty(), qPrintable(cutTable()));
            dialog = probe;
            shot = probe->grab().toImage();
            probe->findChild<QPushButton *>(QStringLiteral("connect_pushButton"))->click(); // disconnects
        } else if (dialogName == QLatin1String("archive manager")) {
            ModalDialogs::WhenModal([&](QWidget *modal) {
                dialog = modal;
                auto *archives = modal->findChild<QTreeWidget *>();
                QList<QList<QPair<QString, QFont>>> cells;
                for (int row = 0; row < archives->topLevelItemCount(); ++row) {
                    cells << QList<QPair<QString, QFont>>();
                    for (int c = 0; c < archives->columnCount(); ++c)
                        cells.last() << qMakePair(archives->topLevelItem(row)->text(c), archives->topLevelItem(row)->font(c));
                }
                const int margin = 2 * (archives->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, archives) + 1);
                cut = cells.isEmpty() ? QStringLiteral("no archive listed") : ColumnsCut(archives->header(), cells, margin);
                if (!modal->rect().contains(archives->geometry()))
                    cut += QStringLiteral("; list beyond the dialog");
                shot = modal->grab().toImage();
                modal->close();
            });
            window.findChild<QAction *>("action_Project_Archive_Manager")->trigger();
            QVERIFY(dialog);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        } else {
            window.findChild<QAction *>("action_Design_Debugging")->trigger();
            DesignDebuggingSingleCaptureUnit *tab = window.DebuggingPage()->Tab(0);
            // The trigger's AND editor.
            QWidget *editor = nullptr;
            for (QWidget *host : tab->findChildren<QWidget *>(QStringLiteral("andEquation_widget")))
                if (host->isVisible())
                    editor = host->findChild<QWidget *>(QStringLiteral("EquationWidget"));
            QVERIFY(editor);
            QTest::mouseClick(editor->findChild<QCheckBox *>(QStringLiteral("useOtherCaptureUnits_checkBox")), Qt::LeftButton);
            ModalDialogs::WhenModal([&](QWidget *modal) {
                auto *other = qobject_cast<OtherCaptureUnitsDialog *>(modal);
                if (other == nullptr) {
                    modal->close();
                    return;
                }
                dialog = other;
                auto *table = other->findChild<QTableView *>(QStringLiteral("tableView"));
                QList<QList<QPair<QString, QFont>>> cells;
                for (int row = 0; row < table->model()->rowCount(); ++row) {
                    cells << QList<QPair<QString, QFont>>();
                    for (int c = 0; c < table->model()->columnCount(); ++c) {
                        const auto *label = qobject_cast<QLabel *>(table->indexWidget(table->model()->index(row, c)));
                        cells.last() << qMakePair(label ? label->text() : QString(), table->font());
                    }
                }
                cut = ColumnsCut(table->horizontalHeader(), cells, 9);
                if (!other->rect().contains(table->geometry()))
                    cut += QStringLiteral("; table beyond the dialog");
                shot = other->grab().toImage();
                other->findChild<QPushButton *>(QStringLiteral("cancel_pushButton"))->click();
            });
            QTest::mouseClick(editor->findChild<QWidget *>(QStringLiteral("editOtherCaptureUnits_label")), Qt::LeftButton);
            QVERIFY(dialog);
            QVERIFY2(cut.isEmpty(), qPrintable(cut));
        }
        // The window goes without its close question: the project was changed on the way.
    }
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-")).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(shot.save(QStringLiteral(VEL_BINARY_DIR "/MainWindow-dialog-%1.png").arg(tag)));
}

// The link configuration page at the designed window size, the log window shown, in 9 and 12
// points, for parts whose banks, pins and names differ in length, with either downstream link and
// in both flows: the page never scrolls sideways; in 9 points every box and field is in sight
// without scrolling, in 12 points every box shows its title as the page opens and each field is
// whole once scrolled to; the drop-downs show their arrows and whole texts, the fields their
// whole texts, the labels their whole lines.
void TestMainWindow::linkPageIsWholeAtTheDesignedSize_data()
{
    QTest::addColumn<QString>("project");
    // Pairs of attribute texts of the project and what they become.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("transceiverLink");
    const QString sample = QStringLiteral(VEL_SOURCE_DIR "/examples/demo/demo.vpj");
    const QString cyclone = QStringLiteral(VEL_TEST_FIXTURES "/app/cyclone10-two-units.vpj");
    const QStringList transceiverLink{QStringLiteral("LinkType=\"0\""), QStringLiteral("LinkType=\"1\""),
                                      QStringLiteral("<Connector OutputPower=\"0\" Type=\"0\""),
                                      QStringLiteral("<Connector OutputPower=\"0\" Type=\"1\"")};
    const QStringList stratix{QStringLiteral("Family=\"Cyclone 10\" Part=\"10CX085YU484E5G\""),
                              QStringLiteral("Family=\"Stratix 10\" Part=\"1SG280HU2F50E1VG\"")};
    const QStringList netlist{QStringLiteral("Flow=\"1\""), QStringLiteral("Flow=\"0\"")};
    struct Row
    {
        const char *name;
        QString project;
        QStringList edits;
        bool transceiverLink;
    };
    const QList<Row> rows{
        {"sample on Arria 10", sample, {}, false},
        {"sample on Arria 10, transceiver link", sample, transceiverLink, true},
        {"two units on Cyclone 10", cyclone, {}, false},
        {"Stratix 10, transceiver link", cyclone, stratix + transceiverLink, true},
        {"Stratix 10, I2C link", cyclone, stratix, false},
        {"netlist flow on Stratix 10, transceiver link", cyclone, netlist + stratix + transceiverLink, true},
    };
    for (const Row &row : rows)
        for (int points : {9, 12})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 points").arg(QLatin1String(row.name)).arg(points)))
                << row.project << row.edits << row.transceiverLink;
}

void TestMainWindow::linkPageIsWholeAtTheDesignedSize()
{
    QFETCH(QString, project);
    QFETCH(QStringList, edits);
    QFETCH(bool, transceiverLink);
    const bool small = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String(" 9 points"));
    const AppFontSize fontSize(small ? 9 : 12);
    BoxRecorder boxes;
    QTemporaryDir folder;
    QByteArray text = TestFiles::Read(project);
    for (int i = 0; i + 1 < edits.size(); i += 2) {
        QVERIFY2(text.contains(edits.at(i).toUtf8()), qPrintable(edits.at(i)));
        text.replace(edits.at(i).toUtf8(), edits.at(i + 1).toUtf8());
    }
    const QString path = folder.filePath(QFileInfo(project).fileName());
    QVERIFY(TestFiles::Write(path, text));
    MainWindow window;
    ShowAtSize(window, QSize());
    if (QTest::currentTestFailed())
        return;
    const QSize shown = window.size();
    QCOMPARE(window.OpenProjectFile(path, false, true), 0u);
    window.findChild<QAction *>("action_Core_Insertion")->trigger();
    auto *host = window.findChild<CoreInsertion *>();
    QTest::mouseClick(host->LinkCfgButton(), Qt::LeftButton);
    QWidget *page = host->LinkCfgPage();
    QTRY_VERIFY(page->isVisible());
    auto *area = page->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    auto *downstream = page->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QCOMPARE(downstream->currentWidget()->objectName(),
             transceiverLink ? QStringLiteral("upstreamTransceiver_page") : QStringLiteral("upstreamI2C_page"));
    // The lists of the part are filled: its banks, lanes and line rates.
    for (const char *name : {"upstreamTransceiverBank_comboBox", "refClockTransceiverBank_comboBox"})
        QVERIFY2(page->findChild<QComboBox *>(QLatin1String(name))->count() > 0, name);

    // Every box and every field on it, as far as it is shown.
    QList<QWidget *> parts;
    for (QWidget *w : area->widget()->findChildren<QWidget *>())
        if (w->isVisibleTo(area->widget()) && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))
            && (qobject_cast<QGroupBox *>(w) || qobject_cast<QLabel *>(w) || qobject_cast<QComboBox *>(w)
                || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractButton *>(w)))
            parts << w;
    QVERIFY(parts.size() > 40);
    const auto cutParts = [&] {
        QStringList cut;
        const auto note = [&cut](const QString &why) {
            if (!why.isEmpty())
                cut << why;
        };
        for (QWidget *w : qAsConst(parts)) {
            if (!small)
                area->ensureWidgetVisible(w, 0, 0);
            if (auto *box = qobject_cast<QComboBox *>(w))
                note(ComboCut(box));
            else if (auto *edit = qobject_cast<QLineEdit *>(w))
                note(TextCut(edit));
            else if (qobject_cast<QGroupBox *>(w) ? !UnclippedInSight(w) : !WholeInSight(w))
                note(QStringLiteral("not whole in sight: ") + Where(w));
            else if (auto *label = qobject_cast<QLabel *>(w))
                note(label->pixmap(Qt::ReturnByValue).isNull() ? LabelCut(label) : QString());
            else if (w->width() < w->minimumSizeHint().width())
                note(QStringLiteral("narrower than its text: ") + Where(w));
        }
        area->verticalScrollBar()->setValue(0);
        // Every box's title is in sight as the page opens.
        for (QGroupBox *box : area->widget()->findChildren<QGroupBox *>())
            if (box->isVisibleTo(area->widget())) {
                const QRect title(box->mapTo(area->viewport(), QPoint(0, 0)), QSize(box->width(), box->fontMetrics().height()));
                if (!area->viewport()->rect().contains(title))
                    cut << QStringLiteral("title of %1 out of sight").arg(box->objectName());
            }
        if (area->horizontalScrollBar()->maximum() != 0)
            cut << QStringLiteral("the page scrolls sideways by %1").arg(area->horizontalScrollBar()->maximum());
        if (small && area->verticalScrollBar()->maximum() != 0)
            cut << QStringLiteral("the page scrolls down by %1").arg(area->verticalScrollBar()->maximum());
        return cut.join(QStringLiteral("; "));
    };
    // The layout settles over a few events; the grab is kept whatever the outcome, to be looked at.
    const bool settled = QTest::qWaitFor([&] { return cutParts().isEmpty(); });
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-")).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QImage shot = window.grab().toImage();
    QVERIFY(shot.save(QStringLiteral(VEL_BINARY_DIR "/MainWindow-link-%1.png").arg(tag)));
    QVERIFY2(settled, qPrintable(cutParts()));
    QCOMPARE(window.size(), shown);
    // The drop-down arrows are drawn in the boxes of every column: dark ink in the middle of each arrow.
    for (const char *name : {"fpgaPart_comboBox", "upstreamTransceiverBank_comboBox", "connector_comboBox",
                             "refClockLineRate_comboBox", "downLineRateDivision_comboBox"}) {
        auto *box = page->findChild<QComboBox *>(QLatin1String(name));
        // A disabled box draws its arrow in grey; in 12 points the page is scrolled away from some.
        if (!small || !box->isEnabled())
            continue;
        QVERIFY2(ArrowDrawn(shot, &window, box), name);
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_MainWindow.moc"
