#include "viewer/shell/window/Tolvex.h"

#include "foundation/messages/VelMsgBox.h"
#include "import/ImportVcdGuiWorker.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"
#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/views/sample/WaveViewDrawingWidget.h"
#include "viewer/views/sample/WaveView.h"
#include "viewer/config/document/CfgObject.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/markers/WaveMarkers.h"
#include "viewer/panel/WavePanel.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/locking/UiLocker.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionHandler.h"
#include "viewer/shell/actions/UserActionQueue.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/export/dialogs/SdfExportDialog.h"
#include "viewer/shell/window/MainMenu.h"
#include "viewer/shell/window/MainToolbar.h"
#include "viewer/shell/window/chTolvex.h"

#include "SdfviewDialogs.h"
#include "support/BoxRecorder.h"
#include "support/ExportWavesScript.h"
#include "support/ModalDialogs.h"
#include "support/SettingsBundle.h"
#include "support/TestFiles.h"
#include "support/ViewerTestDb.h"
#include "support/Waits.h"
#include "tools/LegacyDatabaseWriter.h"

#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Types no handler of the window knows: they reach the end of the chain.
constexpr int DrainType = 0x7ff1;
constexpr int HoldType = 0x7ff2;

// The last handler of the window's chain: counts the drain markers and runs a hold action's
// function on the GUI thread while the queue's worker waits for it.
class TailHandler : public UserActionHandler
{
public:
    void Handle(UserAction *action) override
    {
        if (action->getType() == DrainType) {
            ++drained;
            action->SetHandled(true);
        } else if (action->getType() == HoldType) {
            if (hold)
                hold();
            action->SetHandled(true);
        }
    }
    std::atomic<int> drained{0};
    std::function<void()> hold;
};

// Records every top-level window other than the viewer's that is shown, and closes it at once:
// "modal:<class>" or "shown:<class>".
class WindowCloser : public QObject
{
public:
    explicit WindowCloser(QWidget *main) : main(main) { qApp->installEventFilter(this); }
    ~WindowCloser() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(object);
        const Qt::WindowType type = widget->windowType();
        if (widget == main || !widget->isWindow() || (type != Qt::Dialog && type != Qt::Window))
            return false;
        seen << QStringLiteral("%1:%2").arg(widget->isModal() ? "modal" : "shown",
                                            widget->metaObject()->className());
        QPointer<QWidget> shown(widget);
        QTimer::singleShot(0, [shown] {
            if (auto *dialog = qobject_cast<QDialog *>(shown.data()))
                dialog->reject();
            else if (shown)
                shown->close();
        });
        return false;
    }

private:
    QWidget *main;
};

// Serves events until the condition holds (false when it never does).
bool Until(const std::function<bool()> &condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > Waits::ReplyMs)
            return false;
        QTest::qWait(1);
    }
    return true;
}

// A viewer window on the viewer tests' capture (2 captures of 1000 samples; clk, cnt, k, tri).
struct Viewer
{
    QTemporaryDir dir;
    QString sdf;
    TailHandler tail; // outlives the window, whose queue may still run actions while deleted
    Tolvex window;
    QSignalSpy databases{&window, &Tolvex::DataBaseChanged};

    Viewer()
    {
        sdf = dir.filePath(QStringLiteral("capture.sdf"));
        ViewerTestDb::Write(sdf);
        window.Queue()->AddHandler(&tail);
        window.resize(1000, 500);
    }
    // Waits until every action queued so far is handled and the panel has drawn what they asked.
    void Drain()
    {
        const int before = tail.drained.load();
        window.Queue()->Add(new UserAction(UserActionSource::None, DrainType, UserActionThread::Gui));
        QVERIFY(Until([&] { return tail.drained.load() > before; }));
        QVERIFY(Until([&] { return !window.Panel()->GetRefresh()->IsBusy(); }));
    }
    bool Open()
    {
        window.OpenFile(sdf);
        Drain();
        return databases.count() == 1 && databases.at(0).at(0).toString() == sdf;
    }
    QPair<quint64, quint64> Visible()
    {
        quint64 first = 0, last = 0;
        window.Panel()->GetVisibleSamples(first, last);
        return {first, last};
    }
};

QAction *MenuEntry(Tolvex &window, const QString &text)
{
    for (QAction *action : window.Menu()->EntryActions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QToolButton *ToolButton(Tolvex &window, const QString &tip)
{
    for (QToolButton *button : window.Toolbar()->Buttons()) {
        if (button->toolTip() == tip)
            return button;
    }
    return nullptr;
}

// What the window shows, to compare before and after a command.
struct State
{
    bool visible;
    QString file;
    int databases;
    QPair<quint64, quint64> window;
    int markers;
    quint64 current;
    bool locked;
    bool snap;
};

State Snapshot(Viewer &v)
{
    WaveMarkers *markers = v.window.Panel()->GetMarkers();
    return {v.window.isVisible(), v.window.FileName(), v.databases.count(), v.Visible(), markers->Count(),
            markers->CurrentSample(), markers->CurrentLocked(), v.window.Panel()->GetWavesCfg()->GetSnapToTransition()};
}

// The names of what differs, in a fixed order.
QStringList Changes(const State &a, const State &b)
{
    QStringList changed;
    if (a.visible != b.visible)
        changed << QStringLiteral("visible");
    if (a.file != b.file)
        changed << QStringLiteral("file");
    if (a.databases != b.databases)
        changed << QStringLiteral("reopened");
    if (a.window != b.window)
        changed << QStringLiteral("window %1-%2").arg(b.window.first).arg(b.window.second);
    if (a.markers != b.markers)
        changed << QStringLiteral("markers%1%2").arg(b.markers > a.markers ? "+" : "-").arg(qAbs(b.markers - a.markers));
    if (a.current != b.current)
        changed << QStringLiteral("current %1").arg(b.current);
    if (a.locked != b.locked)
        changed << QStringLiteral("locked");
    if (a.snap != b.snap)
        changed << QStringLiteral("snap");
    return changed;
}

struct Answer
{
    bool handled;
    int code;
    QString text; // the result on success, the message on failure
};

Answer Send(Tolvex &window, const QString &action, const QString &path, const QString &arguments = QString())
{
    ScriptCmd cmd(action, path, arguments);
    ScriptCmdReply reply;
    window.ScriptHandler()->Execute(cmd, reply);
    return {cmd.IsHandled(), reply.Code(), reply.Code() == 0 ? reply.Result() : reply.Message()};
}

// Runs the window's settings import on a bundle: the file dialog gets the path, the bundle dialog
// its action button.
void ImportBundle(Viewer &v, const QString &path)
{
    ModalDialogs::WhenModal([path](QWidget *modal) {
        auto *files = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(files != nullptr, modal->metaObject()->className());
        files->selectFile(path);
        ModalDialogs::WhenModal(
            [](QWidget *bundle) {
                auto *action = bundle->findChild<QPushButton *>(QStringLiteral("action_pushButton"));
                QVERIFY2(action != nullptr && action->isEnabled(), bundle->metaObject()->className());
                action->click();
            },
            files);
        static_cast<QDialog *>(files)->done(QDialog::Accepted);
    });
    MenuEntry(v.window, QStringLiteral("&Import settings"))->trigger();
    v.Drain();
}

QVector<int> Heights(Viewer &v)
{
    QVector<int> heights;
    for (CfgObject *row : v.window.Panel()->GetWavesCfg()->Children())
        heights << row->GetHeight();
    return heights;
}

QString Program(const char *name)
{
    return QStringLiteral(VEL_BINARY_DIR "/bin/") + QLatin1String(name);
}

// A run of `sdfview --exit <file>`: exit code, stdout, stderr lines.
struct ToolRun
{
    int code = -1;
    QString out;
    QStringList errors;
};

ToolRun RunSdfview(const QString &file)
{
    ToolRun run;
    QProcess tool;
    tool.start(Program("sdfview"), {QStringLiteral("--exit"), file});
    if (!tool.waitForFinished(Waits::ReplyMs) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.code = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.errors = QString::fromUtf8(tool.readAllStandardError()).split(QLatin1Char('\n'));
    return run;
}

// The database's signal names, sorted; "<open failed>" when it cannot be opened.
QStringList SignalNames(const QString &sdfPath)
{
    SdfIntf sdf;
    if (sdf.Open(new SdfFileLocal(sdfPath)) != 0)
        return {QStringLiteral("<open failed>")};
    QStringList names;
    for (const SignalDefinition *d : sdf.GetSignalDefinitions())
        names << d->GetName();
    names.sort();
    return names;
}

} // namespace

class TestTolvex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void form();
    void sdfviewOpensTheFile();
    void sdfviewRefusals_data();
    void sdfviewRefusals();
    void sdfviewImportsAVcd();
    void sdfviewConvertsALegacyCapture();
    void aboutInTheViewerTool();
    void openAndCloseGoThroughTheQueue();
    void refusedImportKeepsTheOpenCapture();
    void commandsReachTheirHandlers_data();
    void commandsReachTheirHandlers();
    void lockingFeatureOneDisablesOnlyTheReloadButton();
    void exportWavesThroughTheWindowContext_data();
    void exportWavesThroughTheWindowContext();
    void scriptExportTakesTheVisibleSamples();
    void aScriptExportWaitsForTheDatabaseBeingOpened();
    void exportSettingsSurviveARestart();
    void importedDefaultsReachTheRows();
    void importedWaveConfigurationReopensTheDatabase();
    void panelDrawsInsideTheWindow();
};

void TestTolvex::initTestCase()
{
    VelMsgBox::SetShowDialogs(false);
}

void TestTolvex::form()
{
    Tolvex window;
    QCOMPARE(window.objectName(), QStringLiteral("Tolvex"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tolvex"));
    QCOMPARE(window.size(), QSize(1000, 500));
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(!window.autoFillBackground());
    QCOMPARE(window.centralWidget()->objectName(), QStringLiteral("centralWidget"));
    auto *layout = qobject_cast<QVBoxLayout *>(window.centralWidget()->layout());
    QVERIFY(layout != nullptr);
    QCOMPARE(layout->spacing(), 2);
    QCOMPARE(layout->contentsMargins(), QMargins(6, 3, 6, 3));
    QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget *>(window.Panel()));
    QCOMPARE(window.Panel()->objectName(), QStringLiteral("wavePanel"));
    QCOMPARE(window.menuBar()->objectName(), QStringLiteral("menuBar"));
    QCOMPARE(window.statusBar()->objectName(), QStringLiteral("statusBar"));
    auto *toolBar = window.findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QVERIFY(toolBar != nullptr);
    QCOMPARE(window.toolBarArea(toolBar), Qt::TopToolBarArea);
    QCOMPARE(window.Toolbar()->Buttons().size(), 20);
    QCOMPARE(window.menuBar()->actions().size(), 3);
    QVERIFY(window.ExportDialog()->parent() == &window);

    // Embedded, only the toolbar and the panel show.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.SetMenuBarVisible(false);
    window.SetStatusBarVisible(false);
    window.SetWaveViewerDisabled(true);
    QVERIFY(!window.menuBar()->isVisible());
    QVERIFY(!window.statusBar()->isVisible());
    QVERIFY(toolBar->isVisible());
    QVERIFY(window.Panel()->isVisible());
    window.SetMenuBarVisible(true);
    QVERIFY(window.menuBar()->isVisible());
    QVERIFY(window.FileName().isEmpty());
}

// The tool opens its argument as the window does and prints the window's DataBaseChanged.
void TestTolvex::sdfviewOpensTheFile()
{
    QTemporaryDir dir;
    const QString sdf = dir.filePath(QStringLiteral("fixture.sdf"));
    QVERIFY(ViewerTestDb::Write(sdf));
    const QString image = dir.filePath(QStringLiteral("view.png"));
    QProcess tool;
    tool.start(Program("sdfview"), {QStringLiteral("--exit"), QStringLiteral("--grab"), image, sdf});
    QVERIFY(tool.waitForFinished(Waits::ReplyMs));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), QStringLiteral("DataBaseChanged %1\n").arg(sdf));
    QCOMPARE(tool.exitCode(), 0);
    const QImage picture(image);
    QCOMPARE(picture.size(), QSize(1000, 500));
}

void TestTolvex::sdfviewRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    QTest::newRow("no file") << QStringList() << 2 << "sdfview: no file given";
    QTest::newRow("missing file") << QStringList{"--exit", "@/missing.sdf"} << 2 << "sdfview: no such file: @/missing.sdf";
    QTest::newRow("grab without exit") << QStringList{"--grab", "@/a.png", "@/notes.sdf"} << 2
                                       << "sdfview: --grab goes with --exit";
    QTest::newRow("not a database") << QStringList{"--exit", "@/notes.sdf"} << 1
                                    << "Corrupted File: Database file @/notes.sdf is corrupted and can't be read.";
    QTest::newRow("unknown suffix") << QStringList{"--exit", "@/notes.txt"} << 1
                                    << "Invalid File: Files with a .txt suffix are not supported.";
}

void TestTolvex::sdfviewRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, error);
    QTemporaryDir dir;
    for (const char *name : {"notes.sdf", "notes.txt"}) {
        QFile text(dir.filePath(QLatin1String(name)));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is not a signal database\n");
    }
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), dir.path());
    error.replace(QLatin1Char('@'), dir.path());
    QProcess tool;
    tool.start(Program("sdfview"), arguments);
    QVERIFY(tool.waitForFinished(Waits::ReplyMs));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    const QStringList lines = QString::fromUtf8(tool.readAllStandardError()).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(error), qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), QString());
    QCOMPARE(tool.exitCode(), code);
}

// A VCD goes through the panel's import: the database made beside it is opened; a refused VCD
// shows its syntax error and opens nothing.
void TestTolvex::sdfviewImportsAVcd()
{
    QTemporaryDir dir;
    const QString vcd = dir.filePath(QStringLiteral("fixture.vcd"));
    QVERIFY(TestFiles::Write(vcd, "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n"
                                  "$var wire 4 \" bus $end\n$upscope $end\n$enddefinitions $end\n"
                                  "#0\n0!\nb0000 \"\n#5\n1!\nb1010 \"\n#10\n0!\n"));
    const ToolRun good = RunSdfview(vcd);
    const QString sdf = dir.filePath(QStringLiteral("fixture.sdf"));
    QVERIFY2(good.code == 0, qPrintable(good.errors.join(QLatin1Char('\n'))));
    QCOMPARE(good.out, QStringLiteral("DataBaseChanged %1\n").arg(sdf));
    QCOMPARE(SignalNames(sdf), (QStringList{QStringLiteral("/t/a"), QStringLiteral("/t/bus")}));

    // Again, with the database there: refused on stderr (nobody to ask), the database untouched.
    const QByteArray made = TestFiles::Read(sdf);
    const ToolRun again = RunSdfview(vcd);
    QCOMPARE(again.code, 1);
    QCOMPARE(again.out, QString());
    QVERIFY2(again.errors.contains(QStringLiteral("sdfview: %1 exists; --exit does not overwrite it").arg(sdf)),
             qPrintable(again.errors.join(QLatin1Char('\n'))));
    QCOMPARE(TestFiles::Read(sdf), made);

    const QString bad = dir.filePath(QStringLiteral("bad.vcd"));
    QVERIFY(TestFiles::Write(bad, "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n"
                                  "$upscope $end\n$enddefinitions $end\n#0\n0!\n#5\nr1.5 !\n"));
    const ToolRun refused = RunSdfview(bad);
    QCOMPARE(refused.code, 1);
    QCOMPARE(refused.out, QString());
    const QString joined = refused.errors.join(QLatin1Char('\n'));
    QVERIFY2(joined.contains(QStringLiteral("Syntax Error: Real values are not supported.")), qPrintable(joined));
    QVERIFY2(joined.contains(QStringLiteral("Line content is : r1.5 !")), qPrintable(joined));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bad.sdf"))));
}

// Help > About of the viewer tool's window shows the application's About dialog.
void TestTolvex::aboutInTheViewerTool()
{
    Tolvex window;
    SdfviewDialogs::Install(false);
    QString shown;
    ModalDialogs::WhenModal([&shown](QWidget *modal) {
        shown = modal->metaObject()->className() + QLatin1Char(' ') + modal->windowTitle();
        static_cast<QDialog *>(modal)->accept();
    });
    QAction *about = MenuEntry(window, QStringLiteral("&About Tolvex..."));
    QVERIFY(about != nullptr);
    about->trigger();
    MainMenu::SetAboutFactory({});
    QCOMPARE(shown, QStringLiteral("About About"));
}

// A legacy capture (a folder with its .hdf header) is converted to a database beside the folder,
// which is opened with the capture's signals.
void TestTolvex::sdfviewConvertsALegacyCapture()
{
    namespace W = LegacyDatabaseWriter;
    QTemporaryDir dir;
    W::Options o;
    o.samples = 64;
    o.trigger = 10;
    const std::vector<W::Signal> sigs{
        {QStringLiteral("clk"), 64, 1, -1, 1, W::RandomChanges(1, 64, 0.5, 3)},
        {QStringLiteral("data"), 65, 12, -1, 1, W::RandomChanges(12, 64, 0.2, 4)},
    };
    const QString hdf = W::Write(dir.filePath(QStringLiteral("run1")), QStringLiteral("run1"), sigs, o);
    const ToolRun run = RunSdfview(hdf);
    const QString sdf = dir.filePath(QStringLiteral("run1.sdf"));
    QVERIFY2(run.code == 0, qPrintable(run.errors.join(QLatin1Char('\n'))));
    QCOMPARE(run.out, QStringLiteral("DataBaseChanged %1\n").arg(sdf));
    QCOMPARE(SignalNames(sdf), (QStringList{QStringLiteral("clk"), QStringLiteral("data")}));
}

// OpenFile and a queued close are actions of the queue: in order, an open of a path already
// pending dropped; a blocking close without database returns at once.
void TestTolvex::openAndCloseGoThroughTheQueue()
{
    Viewer v;
    const QString other = v.dir.filePath(QStringLiteral("other.sdf"));
    QVERIFY(ViewerTestDb::Write(other, 300, 1));
    v.window.CloseDatabase(true, true);
    QVERIFY(v.window.FileName().isEmpty());

    // While the worker waits for the hold, the commands stay pending.
    bool held = false;
    v.tail.hold = [&] {
        QCOMPARE(v.window.OpenFile(v.sdf), 0);
        QCOMPARE(v.window.OpenFile(v.sdf), 0);
        QCOMPARE(v.window.OpenFile(other), 0);
        v.window.CloseDatabase(false, false);
        held = true;
    };
    v.window.Queue()->Add(new UserAction(UserActionSource::None, HoldType, UserActionThread::Gui));
    QVERIFY(Until([&held] { return held; }));
    v.Drain();
    QCOMPARE(v.databases.count(), 2);
    QCOMPARE(v.databases.at(0).at(0).toString(), v.sdf);
    QCOMPARE(v.databases.at(1).at(0).toString(), other);
    QVERIFY(v.window.FileName().isEmpty());

    QVERIFY(v.window.OpenFile(other) == 0);
    v.Drain();
    QCOMPARE(v.window.FileName(), v.dir.filePath(QStringLiteral("other.cfg")));
    // The blocking close is done when it returns.
    v.window.CloseDatabase(true, false);
    QVERIFY(v.window.FileName().isEmpty());
}

// Opening a VCD whose database exists, answering No to replacing it: the capture shown before
// stays open and drawn, and the existing database is left as it is.
void TestTolvex::refusedImportKeepsTheOpenCapture()
{
    Viewer v;
    v.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    QVERIFY(v.Open());
    const QString vcd = v.dir.filePath(QStringLiteral("dump.vcd"));
    const QString existing = v.dir.filePath(QStringLiteral("dump.sdf"));
    QVERIFY(TestFiles::Write(vcd, "$timescale 1ns $end\n$scope module t $end\n$var wire 1 ! a $end\n"
                                  "$upscope $end\n$enddefinitions $end\n#0\n0!\n#5\n1!\n"));
    QVERIFY(ViewerTestDb::Write(existing, 100, 1));
    const QByteArray kept = TestFiles::Read(existing);
    QStringList asked;
    ImportVcdGuiWorker::SetOverwriteQuestion([&asked](const QString &target) {
        asked << target;
        return ImportVcdGuiWorker::OverwriteAnswer::No;
    });
    v.window.OpenFile(vcd);
    v.Drain();
    ImportVcdGuiWorker::SetOverwriteQuestion({});
    QCOMPARE(asked, QStringList{existing});
    QCOMPARE(v.databases.count(), 1);
    QCOMPARE(v.window.FileName(), SdfIntf::MakeCfgFileName(v.sdf));
    QCOMPARE(v.window.Panel()->GetWavesCfg()->Children().size(), 4);
    QVERIFY(v.window.Panel()->GetSdfIntf()->IsOpen());
    // Each of the four rows still drawn.
    const QImage after = v.window.Panel()->GetWaveView()->SampleArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = TolvexPersistentSettings::Instance()->BackgroundColor().rgb();
    const int h = int(TolvexPersistentSettings::Instance()->DefaultWaveHeight());
    for (int row = 0; row < 4; ++row) {
        int drawn = 0;
        for (int y = row * h; y < (row + 1) * h; ++y)
            for (int x = 0; x < after.width(); ++x)
                drawn += after.pixel(x, y) != background ? 1 : 0;
        QVERIFY2(drawn > 0, qPrintable(QString::number(row)));
    }
    QCOMPARE(TestFiles::Read(existing), kept);
}

void TestTolvex::commandsReachTheirHandlers_data()
{
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("effects");
    // The window starts zoomed in twice, at samples 0-499 (zoom last goes back to 0-999), with two
    // markers, the current one at 499 (the other at 999), clk selected: it changes every 10
    // samples. A marker is added in the middle of the view; an event outside it is centred.
    const QList<std::tuple<bool, const char *, QStringList>> rows = {
        {false, "&Load Signal Database", {"modal:QFileDialog"}},
        {false, "&Reload Signal Database", {"reopened"}},
        {false, "&Close Signal Database", {"file", "window 0-0", "markers-1", "current 0"}},
        {false, "&Edit settings", {"modal:GuiSettingsDialog"}},
        {false, "E&xport settings", {"modal:SettingsExportImportDialog"}},
        {false, "&Import settings", {"modal:QFileDialog", "modal:SettingsExportImportDialog"}},
        {false, "&Exit", {"visible"}},
        {false, "Find &Next Event", {"window 250-750", "current 500"}},
        {false, "Find &Previous Event", {"current 490"}},
        {false, "Find &Value", {"shown:FindValue"}},
        {false, "Find &Signal", {"shown:FindSignal"}},
        {false, "&Go to Sample", {"modal:GoToSampleDialog"}},
        {false, "&Add Marker", {"markers+1", "current 249"}},
        {false, "&Remove Marker", {"markers-1", "current 999"}},
        {false, "&Lock / Unlock Current", {"locked"}},
        {false, "Zoom &In", {"window 0-249"}},
        {false, "Zoom &Out", {"window 0-748"}},
        {false, "Zoom &Full", {"window 0-1999"}},
        {false, "Zoom &Last", {"window 0-999"}},
        {true, "Load signal database", {"modal:QFileDialog"}},
        {true, "Reload signal database", {"reopened"}},
        {true, "Export settings", {"modal:SettingsExportImportDialog"}},
        {true, "Import settings", {"modal:QFileDialog", "modal:SettingsExportImportDialog"}},
        {true, "Export waves", {"modal:SdfExportDialog"}},
        {true, "Open all signals dialog", {"shown:AllSignalsDialog"}},
        {true, "Zoom full", {"window 0-1999"}},
        {true, "Zoom in", {"window 0-249"}},
        {true, "Zoom out", {"window 0-748"}},
        {true, "Zoom Last", {"window 0-999"}},
        {true, "Add marker", {"markers+1", "current 249"}},
        {true, "Remove current marker", {"markers-1", "current 999"}},
        {true, "Lock/unlock current marker", {"locked"}},
        {true, "Snap to transition", {"snap"}},
        {true, "Find signal", {"shown:FindSignal"}},
        {true, "Find value", {"shown:FindValue"}},
        {true, "Go to sample", {"modal:GoToSampleDialog"}},
        {true, "Find previous event", {"current 490"}},
        {true, "Find next event", {"window 250-750", "current 500"}},
        {true, "Edit Settings", {"modal:GuiSettingsDialog"}},
    };
    for (const auto &row : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(std::get<0>(row) ? "toolbar" : "menu", std::get<1>(row))))
            << std::get<0>(row) << QString::fromLatin1(std::get<1>(row)) << std::get<2>(row);
}

// Every entry and button reaches the window's queue and the handler that acts on it: the
// window's own (dialogs of the window, exit) or the panel's.
void TestTolvex::commandsReachTheirHandlers()
{
    QFETCH(bool, toolbar);
    QFETCH(QString, name);
    QFETCH(QStringList, effects);
    BoxRecorder boxes;
    Viewer v;
    v.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    QVERIFY(v.Open());
    v.window.Panel()->SelectObject(1, 0, true);
    ToolButton(v.window, QStringLiteral("Zoom in"))->click();
    ToolButton(v.window, QStringLiteral("Add marker"))->click();
    ToolButton(v.window, QStringLiteral("Zoom in"))->click();
    v.Drain();
    QCOMPARE(v.Visible(), qMakePair(quint64(0), quint64(499)));
    QCOMPARE(v.window.Panel()->GetMarkers()->Count(), 2);
    QCOMPARE(v.window.Panel()->GetMarkers()->CurrentSample(), quint64(499));

    WindowCloser closer(&v.window);
    const State before = Snapshot(v);
    if (toolbar) {
        QToolButton *button = ToolButton(v.window, name);
        QVERIFY(button != nullptr);
        button->click();
    } else {
        QAction *entry = MenuEntry(v.window, name);
        QVERIFY(entry != nullptr);
        entry->trigger();
    }
    v.Drain();
    QCOMPARE(closer.seen + Changes(before, Snapshot(v)), effects);
    QVERIFY(boxes.boxes.isEmpty());
}

// Feature 1 (a reload running) disables the toolbar's reload button and nothing else, whether
// the lock comes from the GUI thread or from another thread through the panel.
void TestTolvex::lockingFeatureOneDisablesOnlyTheReloadButton()
{
    Viewer v;
    v.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    auto onlyReloadDisabled = [&v](bool locked) {
        for (QToolButton *button : v.window.Toolbar()->Buttons()) {
            const bool reload = button->toolTip() == QStringLiteral("Reload signal database");
            if (button->isEnabled() != !(reload && locked))
                return false;
        }
        for (QAction *entry : v.window.Menu()->EntryActions()) {
            if (!entry->isEnabled())
                return false;
        }
        return v.window.Toolbar()->EventTypeBox()->isEnabled() && v.window.Panel()->isEnabled();
    };
    v.window.UiSetLock(UiFeature::EditSignals, true);
    QVERIFY(onlyReloadDisabled(true));
    QCOMPARE(v.window.Locker()->LockedFeatures(), QVector<int>{UiFeature::EditSignals});
    v.window.UiSetLock(UiFeature::EditSignals, false);
    QVERIFY(onlyReloadDisabled(false));

    // From a refresh thread the panel's signal reaches the window's slot on the GUI thread.
    std::thread worker([&v] { emit v.window.Panel()->UiSetLock(UiFeature::EditSignals, true); });
    worker.join();
    QVERIFY(Until([&] { return onlyReloadDisabled(true); }));
    v.window.UiSetLock(UiFeature::EditSignals, false);
    QVERIFY(onlyReloadDisabled(false));
    v.window.UiSetLock(UiFeature::OpenDatabase, true);
    v.window.UiSetLock(UiFeature::CloseDatabase, false);
    QVERIFY(onlyReloadDisabled(false));
    v.window.UiSetLock(UiFeature::OpenDatabase, false);
    QVERIFY(v.window.Locker()->LockedFeatures().isEmpty());
}

void TestTolvex::exportWavesThroughTheWindowContext_data()
{
    AddExportWavesScriptRows();
}

// The export_waves table, addressed from the window's context down.
void TestTolvex::exportWavesThroughTheWindowContext()
{
    // One window for the whole table: the rows build on each other.
    static Viewer *v = nullptr;
    if (v == nullptr) {
        v = new Viewer;
        connect(this, &QObject::destroyed, [] { delete v; });
        QVERIFY(v->Open());
    }
    QFETCH(QString, action);
    QFETCH(QString, item);
    QFETCH(QString, arguments);
    QFETCH(int, code);
    QFETCH(QString, text);
    const Answer answer = Send(v->window, action, QStringLiteral("wave_viewer.export_waves.") + item, arguments);
    QVERIFY(answer.handled);
    QCOMPARE(answer.code, code);
    QCOMPARE(answer.text, text);
}

// Before a command goes down, the dialog learns the window the view shows: "visible_samples"
// exports exactly those rows. Paths that end early or leave the context stay unhandled.
void TestTolvex::scriptExportTakesTheVisibleSamples()
{
    Viewer v;
    QVERIFY(v.Open());
    const quint64 first = 1200, last = 1207;
    v.window.Panel()->SetVisibleRange(&first, &last, true, true);
    v.Drain();
    QCOMPARE(v.Visible(), qMakePair(first, last));
    const QList<QPair<QString, QString>> sets = {{"samples", "visible_samples"},
                                                 {"output_folder", v.dir.path()},
                                                 {"file_name", "view"},
                                                 {"file_format", "comma_separated_value"},
                                                 {"radix", "unsigned_integer"}};
    for (const auto &set : sets)
        QCOMPARE(Send(v.window, "set_property", "wave_viewer.export_waves." + set.first, set.second).code, 0);
    BoxRecorder boxes;
    VelMsgBox::SetShowDialogs(true);
    const Answer done = Send(v.window, "execute", "wave_viewer.export_waves.export");
    VelMsgBox::SetShowDialogs(false);
    QCOMPARE(done.text, QStringLiteral("Done."));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).text, QStringLiteral("Data exported successfully."));
    QFile csv(v.dir.filePath(QStringLiteral("view.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QStringList rows;
    for (const QByteArray &line : lines) {
        if (!line.isEmpty() && !line.startsWith('#'))
            rows << QString::fromLatin1(line);
    }
    // Sample numbers count from the range's start; clk, cnt, k and tri in unsigned.
    QStringList expected;
    for (quint64 s = first; s <= last; ++s)
        expected << QStringLiteral("%1,%2,%3,2748,%4").arg(s - first).arg((s / 10) % 2).arg(s & 0xFF).arg(ViewerTestDb::TriangleAt(s));
    QCOMPARE(rows, expected);

    QVERIFY(!Send(v.window, "get_property", "wave_viewer").handled);
    QVERIFY(!Send(v.window, "get_property", "wave_viewer.export_waves").handled);
    QVERIFY(!Send(v.window, "get_property", "wave_viewer.export_waves.signals").handled);
    QVERIFY(!Send(v.window, "get_property", "other.export_waves.radix").handled);
    QVERIFY(Send(v.window, "get_property", "export_waves.radix").handled);
}

// A script's export asked for while the window opens its database waits for the opening: it
// exports every sample, never the empty database before it. The opening is held behind an action
// that the GUI thread serves only while the export waits.
void TestTolvex::aScriptExportWaitsForTheDatabaseBeingOpened()
{
    Viewer v;
    for (const auto &set : QList<QPair<QString, QString>>{{"samples", "all_samples"},
                                                           {"output_folder", v.dir.path()},
                                                           {"file_name", "opened"},
                                                           {"file_format", "comma_separated_value"}})
        QCOMPARE(Send(v.window, "set_property", "wave_viewer.export_waves." + set.first, set.second).code, 0);
    v.window.Queue()->Add(new UserAction(UserActionSource::None, DrainType, UserActionThread::Gui));
    v.window.OpenFile(v.sdf);
    QVERIFY(v.window.LoadPending());
    const Answer done = Send(v.window, "execute", "wave_viewer.export_waves.export");
    QCOMPARE(done.text, QStringLiteral("Done."));
    QVERIFY(!v.window.LoadPending());
    QFile csv(v.dir.filePath(QStringLiteral("opened.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    int rows = 0;
    for (const QByteArray &line : csv.readAll().split('\n'))
        rows += !line.isEmpty() && !line.startsWith('#') ? 1 : 0;
    QCOMPARE(rows, 2000); // both captures of 1000 samples
    v.Drain();
}

// The export dialog's seven keys are written by the script setters and read by the next window.
void TestTolvex::exportSettingsSurviveARestart()
{
    {
        Tolvex window;
        const QList<QPair<QString, QString>> sets = {{"samples", "range_of_samples"}, {"range", "5, 10-20,40"},
                                                     {"output_folder", "/data/runs"},  {"file_name", "run7"},
                                                     {"file_format", "vcd_format"},     {"radix", "binary"}};
        auto *signalsBox = window.ExportDialog()->findChild<QComboBox *>(QStringLiteral("signals_comboBox"));
        signalsBox->setCurrentIndex(2);
        for (const auto &set : sets)
            QCOMPARE(Send(window, "set_property", "wave_viewer.export_waves." + set.first, set.second).code, 0);
    }
    TolvexPersistentSettings::Instance()->sync();
    QSettings store(QStringLiteral("Orvane"), QStringLiteral("Tolvex v2"));
    const QList<QPair<QString, QString>> keys = {{"Export/Range Type", "Range of samples"},
                                                 {"Export/Range", "5, 10-20,40"},
                                                 {"Export/Signals", "Selected signals"},
                                                 {"Export/Output Folder", "/data/runs"},
                                                 {"Export/File Name", "run7"},
                                                 {"Export/File Format", "VCD Format"},
                                                 {"Export/Radix", "Binary"}};
    for (const auto &key : keys)
        QCOMPARE(store.value(key.first).toString(), key.second);

    TolvexPersistentSettings::Instance()->Load();
    Tolvex again;
    SdfExportDialog *dialog = again.ExportDialog();
    QCOMPARE(dialog->RangeType(), 3);
    QCOMPARE(dialog->Range(), QStringLiteral("5, 10-20,40"));
    QCOMPARE(dialog->SignalSelection(), 2);
    QCOMPARE(dialog->OutputFolder(), QStringLiteral("/data/runs"));
    QCOMPARE(dialog->FileName(), QStringLiteral("run7"));
    QCOMPARE(dialog->FileFormat(), 3);
    QCOMPARE(dialog->Radix(), 0);
    QCOMPARE(Send(again, "get_property", "wave_viewer.export_waves.file_format").text, QStringLiteral("vcd_format"));
}

// A bundle of viewer settings only: rows of the old default height take the new one, the others
// follow the change of the spacing; a bundle of the same values changes no row.
void TestTolvex::importedDefaultsReachTheRows()
{
    Viewer v;
    QVERIFY(v.Open());
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    const int height = int(settings->DefaultWaveHeight());
    const int spacing = int(settings->WaveSpacing());
    v.window.Panel()->GetWavesCfg()->Children().at(1)->SetHeight(height + 10);
    const QVector<int> before = {height, height + 10, height, height};
    QCOMPARE(Heights(v), before);

    const QString same = v.dir.filePath(QStringLiteral("same.sef"));
    QVERIFY(SettingsBundle::Write(same, {{QStringLiteral("Global.cfg"),
                                SettingsBundle::GlobalStream({{QStringLiteral("Custom/Default Wave Height"), height},
                                              {QStringLiteral("Custom/Wave Spacing"), spacing}})}}));
    ImportBundle(v, same);
    QCOMPARE(Heights(v), before);
    QCOMPARE(v.databases.count(), 1);

    const QString changed = v.dir.filePath(QStringLiteral("changed.sef"));
    QVERIFY(SettingsBundle::Write(changed, {{QStringLiteral("Global.cfg"),
                                   SettingsBundle::GlobalStream({{QStringLiteral("Custom/Default Wave Height"), height + 8},
                                                 {QStringLiteral("Custom/Wave Spacing"), spacing + 2}})}}));
    ImportBundle(v, changed);
    QCOMPARE(int(settings->DefaultWaveHeight()), height + 8);
    QCOMPARE(int(settings->WaveSpacing()), spacing + 2);
    QCOMPARE(Heights(v), (QVector<int>{height + 8, height + 12, height + 8, height + 8}));
    // Settings only: the database stays open as it was.
    QCOMPARE(v.databases.count(), 1);
}

// A bundle with a wave configuration replaces the database's and opens the database again with
// it: the rows are the bundle's.
void TestTolvex::importedWaveConfigurationReopensTheDatabase()
{
    Viewer v;
    QVERIFY(v.Open());
    WavesCfg *cfg = v.window.Panel()->GetWavesCfg();
    auto names = [cfg] {
        QStringList n;
        for (CfgObject *row : cfg->Children())
            n << row->GetName();
        return n;
    };
    // The configuration as another session left it: k renamed.
    v.window.Panel()->ApplyName(cfg->Children().at(2), QStringLiteral("key"));
    v.Drain();
    cfg->WaitCfgIoDone();
    QFile stored(v.window.FileName());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    const QByteArray bundled = stored.readAll();
    stored.close();
    v.window.Panel()->ApplyName(cfg->Children().at(2), QStringLiteral("top/k"));
    v.Drain();
    cfg->WaitCfgIoDone();
    QCOMPARE(names(), QStringList({"top/clk", "top/cnt", "top/k", "top/tri"}));

    const QString bundle = v.dir.filePath(QStringLiteral("waves.sef"));
    QVERIFY(SettingsBundle::Write(bundle, {{QStringLiteral("WavesConfiguration.cfg"), bundled}}));
    ImportBundle(v, bundle);
    QCOMPARE(names(), QStringList({"top/clk", "top/cnt", "key", "top/tri"}));
    QCOMPARE(v.databases.count(), 2);
    QCOMPARE(v.databases.at(1).at(0).toString(), v.sdf);
}

// The window with the test capture open: the panel draws its names and waves inside it.
void TestTolvex::panelDrawsInsideTheWindow()
{
    Viewer v;
    v.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v.window));
    QVERIFY(v.Open());
    const QImage image = v.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(image.save(QStringLiteral(VEL_BINARY_DIR "/Tolvex.png")));

    // The wave colour fills many pixels of the panel's area and none outside it.
    const QColor wave = TolvexPersistentSettings::Instance()->DefaultWaveColor();
    const QRect panel(v.window.Panel()->mapTo(&v.window, QPoint(0, 0)), v.window.Panel()->size());
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == wave.rgb())
                ++(panel.contains(x, y) ? inside : outside);
        }
    }
    QVERIFY2(inside > 1000, qPrintable(QString::number(inside)));
    QCOMPARE(outside, 0);
    // The toolbar sits above the panel, the panel fills the central widget's margins.
    QVERIFY(v.window.findChild<QToolBar *>()->geometry().bottom() < panel.top());
    QCOMPARE(panel.left(), 6);
}

QTEST_MAIN(TestTolvex)
#include "tst_Tolvex.moc"
