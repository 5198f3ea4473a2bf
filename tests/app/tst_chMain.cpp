// The root script handler on the real main window with the simulated probe connected: the
// application-wide properties, context prefixing, raw registers, the oscillator and the window
// modes, also as the console's Tcl procedures reach them.

#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "app/script/chMain.h"
#include "foundation/app/AppArguments.h"
#include "foundation/messages/VelMsgBox.h"
#include "probe/access/MMRAccess.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "probe/connection/ProbeIntf.h"
#include "probe/widgets/StatusIndicators.h"
#include "script/QtclConsole.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"
#include "script/ScriptProjectCheck.h"
#include "script/TclConsoleWidget.h"
#include "sim/bus/SimBench.h"
#include "sim/bus/SimBus.h"
#include "sim/probe/SimProbe.h"
#include "support/BoxRecorder.h"
#include "support/Waits.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// A child of the root that answers every path starting with one of its names, with the path it
// received.
class PathEcho : public ScriptCmdHandler
{
public:
    // A path whose first part is not in the list returns with the reply untouched and the command
    // unhandled, so the root can still report it as unknown. A match needs both steps: the path
    // goes into the reply and the command is marked handled.
    void Execute(ScriptCmd &cmd, ScriptCmdReply &reply) override
    {
        static const QStringList names{"project", "probe", "core_insertion"};
        if (!names.contains(cmd.CurrentContext()))
            return;
        reply.SetResult(cmd.Path());
        cmd.SetHandled(true);
    }
};

} // namespace

// Qt Test runs the slots in the order they are declared, all on the one window that initTestCase
// builds. A slot that changes a shared setting therefore puts it back before it ends, or the next
// one starts from a different state.
class TestChMain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void commands_data();
    void commands();
    void linkStateFollowsTheIndicators();
    void mutedProbeFailsWithinTheTimeOut();
    void uiModesFromTheConsole();
    void suppressedBoxesReachTheConsole();

private:
    QStringList Execute(const QString &action, const QString &path, const QString &arguments);

    // The window is given the address of this object, so it is a member that lives through the
    // whole run rather than a local of initTestCase.
    AppArguments m_noArguments{QStringList{"VeldrixDashboard"}};
    std::shared_ptr<SimBus> m_bus;
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<MainWindow> m_window;
    // Not owned here: it comes from chMain::Instance, and the tests only call through it.
    chMain *m_root = nullptr;
    PathEcho m_echo;
};

// The order matters: the recorder and the simulated bus are in place before the window is built,
// and the root handler is fetched only once the probe is connected. If a check fails here, Qt Test
// runs none of the test slots.
void TestChMain::initTestCase()
{
    m_boxes = std::make_unique<BoxRecorder>();
    m_bus = SimBench::InstallDefault();
    m_window = std::make_unique<MainWindow>();
    m_window->SetCommandLine(&m_noArguments);
    // Nothing here calls show on the window, so the check keeps the event loop running until the
    // window appears or the time is up.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), Waits::ReplyMs);

    ConnectProbeDialog *dialog = m_window->ProbeDialog();
    dialog->show();
    auto *tree = dialog->findChild<QTreeWidget *>("devices_treeWidget");
    // The device list fills while events are processed. Exactly one entry is expected, the probe
    // of the default bench.
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, Waits::ReplyMs);
    auto *button = dialog->findChild<QPushButton *>("connect_pushButton");
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), Waits::ReplyMs);
    button->click();
    // The state is read straight after the click with no waiting, so the connection has to be
    // complete when click returns. On failure the window's log is printed as the reason.
    QVERIFY2(dialog->IsConnected(), qPrintable(m_window->Log()->TextView()->toPlainText()));

    m_root = chMain::Instance(nullptr, nullptr, nullptr, nullptr);
    // The echo joins after the window's own handlers. The row "project absolute" shows the effect:
    // it expects an error from the real project handler, not the echoed path, while "probe.speed"
    // does reach the echo.
    m_root->AddChild(&m_echo);
}

// Teardown runs opposite to the setup: the window goes first, while the bus it talks to is still
// installed. The dialog flag is static, so it is set back to on whatever the tests left.
void TestChMain::cleanupTestCase()
{
    m_window.reset();
    SimBench::Uninstall();
    m_boxes.reset();
    VelMsgBox::SetShowDialogs(true);
}

// Sends one command straight to the root and returns two strings, the code and then the result for
// code 0 or the message for any other. A command that nobody handled and that carries no error
// gives the single word "unhandled", which can never equal a two-string expectation.
QStringList TestChMain::Execute(const QString &action, const QString &path,
                                const QString &arguments)
{
    ScriptCmd cmd(action, path, arguments);
    ScriptCmdReply reply;
    m_root->Execute(cmd, reply);
    if (!cmd.IsHandled() && reply.Code() == 0)
        return {"unhandled"};
    return {QString::number(reply.Code()), reply.Code() == 0 ? reply.Result() : reply.Message()};
}

void TestChMain::commands_data()
{
    // The last two columns are the expected answer: the text is the result when the code is 0 and
    // the error message otherwise.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // The rows run in order on one window: the context set by a row holds for the next ones.
    const QString get = "get_property", set = "set_property", exec = "execute";
    auto notSupported = [](const QString &action, const QString &path) {
        return QStringLiteral("Command '%1' is not supported for context '%2'.").arg(action, path);
    };
    QTest::newRow("no context") << get << "context" << "" << 0 << "";
    // With the context still empty nothing is put in front, so the error names the bare path.
    QTest::newRow("relative path unknown") << get << "family" << "" << -1 << "Unknown context \"family\"";
    QTest::newRow("set context") << set << "context" << "core_insertion.link_configuration" << 0
                                 << "core_insertion.link_configuration";
    // Prefixed, it reaches the core-insertion context, which wants a project first.
    QTest::newRow("prefixed") << get << "family" << "" << -1 << ScriptProjectCheck::Guidance();
    QTest::newRow("project absolute") << exec << "project.nothing" << "" << -1
                                      << notSupported(exec, "project.nothing");
    // The context set above is still in force, yet the path arrives without it: a path that starts
    // with a known top-level name is not prefixed.
    QTest::newRow("probe absolute") << get << "probe.speed" << "" << 0 << "probe.speed";
    QTest::newRow("root paths absolute") << get << "context" << "" << 0
                                         << "core_insertion.link_configuration";
    QTest::newRow("context unchecked") << set << "context" << "x" << 0 << "x";
    QTest::newRow("unknown names the prefixed path") << get << "nothing" << "" << -1
                                                     << "Unknown context \"x.nothing\"";
    // Needed before the rows that follow, which would otherwise still run under the context "x".
    QTest::newRow("context cleared") << set << "context" << "" << 0 << "";
    QTest::newRow("execute context") << exec << "context" << "" << -1 << notSupported(exec, "context");
    // The value is case-sensitive: "TRUE" is not "true", so it turns the dialogs off and the reply
    // gives the resulting state.
    QTest::newRow("dialogs off by TRUE") << set << "show_dialogs" << "TRUE" << 0 << "false";
    QTest::newRow("dialogs read") << get << "show_dialogs" << "" << 0 << "false";
    QTest::newRow("dialogs on") << set << "show_dialogs" << "true" << 0 << "true";
    QTest::newRow("execute dialogs") << exec << "show_dialogs" << "" << -1
                                     << notSupported(exec, "show_dialogs");
    QTest::newRow("ui mode") << get << "ui_mode" << "" << 0 << "gui";
    QTest::newRow("ui mode unknown") << set << "ui_mode" << "Shell" << -1
                                     << "Unknown UI mode \"Shell\": use gui or shell.";
    QTest::newRow("ui mode unchanged") << set << "ui_mode" << "gui" << 0 << "Set UI mode to GUI.";
    QTest::newRow("get link") << get << "ip_link_up" << "" << -1 << notSupported(get, "ip_link_up");
    // The link state is read by executing the path, while getting it as a property is refused in
    // the row above.
    QTest::newRow("link down") << exec << "ip_link_up" << "" << 0 << "false";
    // Address and value are hexadecimal without a prefix. The reply repeats them as typed, whereas
    // a read gives four lowercase digits, so 00FF comes back as 00ff.
    QTest::newRow("write") << exec << "mmr_wr" << "1A 00FF" << 0 << "Write register 1A with value 00FF";
    QTest::newRow("read back") << exec << "mmr_rd" << "1A" << 0 << "00ff";
    QTest::newRow("write all") << exec << "mmr_wr" << "1b ffff" << 0 << "Write register 1b with value ffff";
    QTest::newRow("write masked") << exec << "mmr_wr" << "1b 1234 0F0F" << 0
                                  << "Write register 1b with value 1234 and mask 0F0F";
    // Only the bits set in the mask change. The register held ffff: the part outside 0F0F stays as
    // f0f0, 1234 within the mask gives 0204, and together they make f2f4.
    QTest::newRow("masked read back") << exec << "mmr_rd" << "1B" << 0 << "f2f4";
    const QString writeUsage =
        "This command take 2 to 3 arguments: register address, value and optionally mask.";
    const QString readUsage = "This command takes exactly 1 argument : the register address.";
    QTest::newRow("write one word") << exec << "mmr_wr" << "1A" << -1 << writeUsage;
    QTest::newRow("write four words") << exec << "mmr_wr" << "1 2 3 4" << -1 << writeUsage;
    QTest::newRow("read no word") << exec << "mmr_rd" << "" << -1 << readUsage;
    QTest::newRow("read two words") << exec << "mmr_rd" << "1 2" << -1 << readUsage;
    QTest::newRow("write not hexadecimal") << exec << "mmr_wr" << "zz 5" << -1
                                           << "Invalid hexadecimal number \"zz\".";
    // The two spaces enclose an empty word, so this counts as three words and passes the count
    // check, then fails when the empty one is read as a number.
    QTest::newRow("write empty word") << exec << "mmr_wr" << "1A  5" << -1
                                      << "Invalid hexadecimal number \"\".";
    QTest::newRow("read not hexadecimal") << exec << "mmr_rd" << "1G" << -1
                                          << "Invalid hexadecimal number \"1G\".";
    QTest::newRow("get register") << get << "mmr_rd" << "" << -1 << notSupported(get, "mmr_rd");
    QTest::newRow("recall") << exec << "oscillator.recall_factory" << "" << 0 << "Done";
    QTest::newRow("frequency set") << set << "oscillator.frequency" << "156.25" << 0 << "Done";
    QTest::newRow("frequency read") << get << "oscillator.frequency" << "" << 0 << "156.25 MHz";
    QTest::newRow("frequency unreachable") << set << "oscillator.frequency" << "0.001" << -1
                                           << "Failed with error 0xffffffff";
    QTest::newRow("frequency two words") << set << "oscillator.frequency" << "100 200" << -1
                                         << "Missing parameters.\nCommand frequency requires one paramater.";
    QTest::newRow("oscillator alone") << get << "oscillator" << "" << -1
                                      << "Unknown context \"oscillator\"";
    // Unlike the root's own names, an oscillator path used with the wrong action is answered as an
    // unknown context, not as an unsupported command.
    QTest::newRow("execute frequency") << exec << "oscillator.frequency" << "" << -1
                                       << "Unknown context \"oscillator.frequency\"";
    QTest::newRow("get recall") << get << "oscillator.recall_factory" << "" << -1
                                << "Unknown context \"oscillator.recall_factory\"";
}

void TestChMain::commands()
{
    QFETCH(QString, action);
    QFETCH(QString, path);
    QFETCH(QString, arguments);
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(Execute(action, path, arguments), (QStringList{QString::number(code), text}));
    // The reply alone could be right while the flag is not, so the real flag is compared too. The
    // refused execute row must leave it on, as the row before it set it.
    if (path == QLatin1String("show_dialogs"))
        QCOMPARE(VelMsgBox::ShowDialogs() ? QString("true") : QString("false"),
                 action == QLatin1String("execute") ? QString("true") : text);
}

// Ends with the indicator off again, the state the "link down" row found.
void TestChMain::linkStateFollowsTheIndicators()
{
    m_window->Indicators()->SetFpgaConnected(true);
    QCOMPARE(Execute("execute", "ip_link_up", ""), (QStringList{"0", "true"}));
    m_window->Indicators()->SetFpgaConnected(false);
    QCOMPARE(Execute("execute", "ip_link_up", ""), (QStringList{"0", "false"}));
}

void TestChMain::mutedProbeFailsWithinTheTimeOut()
{
    MMRAccess *registers = m_window->Probe()->GetMMRAccess();
    // A short limit makes the expected failure quick and lets the elapsed time show that this
    // setting is the one used.
    registers->SetReadTimeoutMs(50);
    m_bus->ProbeOnPort(SimBench::DefaultPort)->SetMute(true);
    QElapsedTimer clock;
    clock.start();
    const QStringList answer = Execute("execute", "mmr_rd", "1A");
    const qint64 took = clock.elapsed();
    // The probe is unmuted and the limit restored before any comparison, because a failing
    // QCOMPARE leaves the function at once and would pass a silent probe on to the later tests.
    m_bus->ProbeOnPort(SimBench::DefaultPort)->SetMute(false);
    registers->SetReadTimeoutMs(MMRAccess::ReadTimeoutMs);
    QCOMPARE(answer, (QStringList{"-1", "Failed to read register at address 1A"}));
    QVERIFY2(took < MMRAccess::ReadTimeoutMs, qPrintable(QString::number(took)));
}

void TestChMain::uiModesFromTheConsole()
{
    TclConsoleWidget *console = m_window->Console();
    // A fixed screen area makes the position of the console window predictable on any display.
    console->SetScreenArea(QRect(0, 0, 1920, 1040));
    auto *tabs = m_window->findChild<QTabWidget *>("tabWidget");
    // Focus starts in the log view, so finding it in the console at the end proves that the mode
    // switch moved it.
    m_window->Log()->TextView()->setFocus();
    QString result;
    // The pack's procedures, typed in the console, switch the window the console lives in.
    QVERIFY(console->Console()->RunCommand("console", true, true, &result));
    QCOMPARE(result, QStringLiteral("Set UI mode to shell."));
    QCOMPARE(m_window->UiMode(), QStringLiteral("shell"));
    QVERIFY(console->isWindow());
    QVERIFY(console->isVisible());
    QVERIFY(!m_window->isVisible());
    // The 600 by 400 window is centred in the area set above: (1920 - 600) / 2 = 660 and (1040 -
    // 400) / 2 = 320.
    QCOMPARE(console->geometry(), QRect(660, 320, 600, 400));
    // In shell mode the console is a window of its own, so its tab is gone; returning to GUI mode
    // brings it back as the second and current tab.
    QCOMPARE(tabs->count(), 1);
    QVERIFY(console->Console()->RunCommand("get_property ui_mode", true, true, &result));
    QCOMPARE(result, QStringLiteral("shell"));

    QVERIFY(console->Console()->RunCommand("gui", true, true, &result));
    QCOMPARE(result, QStringLiteral("Set UI mode to GUI."));
    QCOMPARE(m_window->UiMode(), QStringLiteral("gui"));
    QVERIFY(m_window->isVisible());
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(tabs->widget(1), console);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Console"));
    // The console is the window's focus widget (the keyboard's once the window is active).
    QCOMPARE(m_window->focusWidget(), console->Console());

    QDir().mkpath("/tmp/console-grabs");
    // Keeps a picture of the window for viewing. The result of the save is not checked, so a
    // failed write does not fail the test.
    m_window->grab().save("/tmp/console-grabs/main-window-console.png");
}

void TestChMain::suppressedBoxesReachTheConsole()
{
    VelMsgBox::SetShowDialogs(false);
    VelMsgBox::warning(nullptr, QStringLiteral("Title"), QStringLiteral("Text of a box"));
    // Dialogs are turned on again before the checks, so a failure below cannot leave them off.
    VelMsgBox::SetShowDialogs(true);
    const QStringList lines = m_window->Console()->Console()->toPlainText().split('\n');
    // The console must end with the box's text followed by a fresh prompt, which is why just the
    // last two lines are compared.
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"Text of a box", "tcl> "}));
    // The recorder is never cleared in these tests, so an empty list means no box was recorded in
    // the whole run, not only here.
    QVERIFY(m_boxes->boxes.isEmpty());
}

QTEST_MAIN(TestChMain)
#include "tst_chMain.moc"
