#include "foundation/messages/UserFeedback.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDB.h"
#include "support/BoxRecorder.h"
#include "support/ModalDialogs.h"
#include "support/ThreadRun.h"
#include "support/VivadoStandIn.h"
#include "vendortool/dialogs/VivadoNotRespondingDialog.h"
#include "vendortool/dialogs/VivadoResumingLinkDialog.h"
#include "vendortool/link/VivadoIntf.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

// The link state texts in the order VivadoConnected carried them: "up"/"down"/"resuming: <text>".
QStringList States(const QSignalSpy &spy)
{
    QStringList states;
    // The signal carries link up, text and resuming, in that order. Resuming is looked at first,
    // so a resuming state is listed as such whatever the up flag says.
    for (const QList<QVariant> &args : spy) {
        if (args.at(2).toBool())
            states << "resuming: " + args.at(1).toString();
        else
            states << (args.at(0).toBool() ? "up: " : "down: ") + args.at(1).toString();
    }
    return states;
}

// Takes the first argument of each recorded signal, which is the message text; the level in the
// second argument is checked separately where it matters.
QStringList LogTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &args : spy)
        texts << args.at(0).toString();
    return texts;
}

// Returns a local port on which nothing listens, so that connecting to it fails.
int DeadPort()
{
    QTcpServer server;
    // Without a port argument the system picks a free one. The server is closed when it goes out
    // of scope on return, which leaves the number valid but unserved.
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

// The command interface and its keep-alive against the stand-in of the user's Vivado.
class TestVivadoIntf : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void classifyReply_data();
    void classifyReply();
    void downTimeText_data();
    void downTimeText();
    void checkSynthesizedDesign_data();
    void checkSynthesizedDesign();
    void connectAndDisconnect();
    void threeDeadAddresses();
    void emptyAddressList();
    void keepAliveResumesAndComesBack();
    void keepAliveIsSilentWhileACommandRuns();
    void checkLinkWhileDown();
    void notRespondingClosesWhenTheLinkComesBack();
    void abortLinkTakesTheLinkDown();
    void notRespondingNobodySees();
    void commandsOnTheDialogsThreadAreBusy();
    void guiThreadWaitingForTheLockServesTheDialog();

private:
    bool Link(VivadoIntf &link) { return link.Connect({"127.0.0.1"}, m_standIn->Port()) == 0; }
    // Links, then lets the stand-in stop answering pings until the link is resuming.
    bool LinkThenLoseIt(VivadoIntf &link)
    {
        // Timings this short let the loss of the link show well within Waits::ReplyMs.
        link.SetPingTimings(10, 50);
        // The order matters: the link must be up before the pings go unanswered, and each step
        // runs only if the one before it succeeded. The wait handles events, so the keep-alive's
        // changes can arrive.
        return Link(link) && m_standIn->Switch("nopong") &&
               QTest::qWaitFor([&link] { return link.IsResuming(); }, Waits::ReplyMs);
    }
    // Created by init but not started; a test that needs it calls Start or StartWithDesign itself.
    std::unique_ptr<VivadoStandIn> m_standIn;
    // Lives as long as the test object, so a flow set in one test would still be there in the
    // next.
    CfgDB m_project;
};

void TestVivadoIntf::init()
{
    // Qt Test calls this before each test function and each data row, so no row sees lines
    // received in an earlier one.
    m_standIn.reset(new VivadoStandIn);
    VelMsgBox::SetShowDialogs(true);
}

void TestVivadoIntf::cleanup()
{
    m_standIn.reset();
}

// Only a reply that begins with exactly "ERROR:" counts as failed. Case, a blank before the colon
// and text in front of it all matter, and an empty reply is a success.
void TestVivadoIntf::classifyReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::newRow("error") << "ERROR: [Vivado 12-1] no design" << -1;
    QTest::newRow("error without text") << "ERROR:" << -1;
    QTest::newRow("warning") << "WARNING: [Vivado 12-2] nothing matched" << 0;
    QTest::newRow("lower case") << "error: no design" << 0;
    QTest::newRow("blank before the colon") << "ERROR : no buffer" << 0;
    QTest::newRow("not at the start") << "x ERROR: y" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestVivadoIntf::classifyReply()
{
    QFETCH(QString, reply);
    QFETCH(int, result);
    // The link is never connected: classifying needs no Vivado, and it also stores the text that
    // LastReply returns.
    VivadoIntf link(&m_project);
    QCOMPARE(link.ClassifyReply(reply), result);
    QCOMPARE(link.LastReply(), reply);
}

void TestVivadoIntf::downTimeText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "00 second";
    // Milliseconds are cut off, not rounded. The singular form covers 0 as well as 1.
    QTest::newRow("999 ms") << qint64(999) << "00 second";
    QTest::newRow("5 s") << qint64(5000) << "05 seconds";
    QTest::newRow("1 s") << qint64(1000) << "01 second";
    QTest::newRow("65 s") << qint64(65000) << "01 minute, 05 seconds";
    // 3725000 is 3600000 + 2 * 60000 + 5000. Minutes and seconds are padded to two digits, hours
    // are not.
    QTest::newRow("1 h 2 min 5 s") << qint64(3725000) << "1 hour, 02 minutes, 05 seconds";
    // Leading units that are zero are left out, as in the rows above, but once hours are shown the
    // minutes and seconds follow even when they are zero.
    QTest::newRow("2 h") << qint64(7200000) << "2 hours, 00 minute, 00 second";
}

void TestVivadoIntf::downTimeText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(VivadoIntf::DownTimeText(ms), text);
}

void TestVivadoIntf::checkSynthesizedDesign_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("switchLine");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("message");
    // The check asks for the designs first and for the implementation runs second. The rows
    // expecting just the first command are those where the designs query gave nothing to go on.
    const QStringList both{"get_designs", "get_runs -filter {IS_IMPLEMENTATION==1}"};
    // With flow 1 the check says no before sending anything, although a synthesized design is
    // open.
    QTest::newRow("RTL flow") << 1 << "design synth_1 top" << "" << false << QStringList() << "";
    // One open design that does not belong to an implementation run is enough, even with impl_1
    // open beside it.
    QTest::newRow("synthesized and implemented")
        << 0 << "design synth_1 top\ndesign impl_1 top\nrun impl_1 IS_IMPLEMENTATION 1" << ""
        << true << both << "";
    // The open design has the name of an implementation run, so it does not count as synthesized.
    // The synth_1 run exists but has no open design.
    QTest::newRow("only the implementation")
        << 0 << "design impl_1 top\nrun impl_1 IS_IMPLEMENTATION 1\nrun synth_1" << "" << false
        << both << "box: No Synthesized Design";
    QTest::newRow("no design") << 0 << "" << "" << false << QStringList{"get_designs"}
                               << "log 2: Could not detect an open design in Vivado.\n"
                                  "Please go to Vivado and open a synthesized design.";
    // Without any runs the design cannot be matched to one, so it is accepted and the assumption
    // is logged at level 0.
    QTest::newRow("non-project mode") << 0 << "design netlist_1 top" << "" << true << both
                                      << "log 0: Could not find any runs in Vivado.\n"
                                         "Assuming Vivado is used in non-project mode.";
    QTest::newRow("designs fail") << 0 << "design synth_1 top" << "error" << false
                                  << QStringList{"get_designs"}
                                  << "log 2: Failed to retrieve existing designs from Vivado.";
    // This answer lacks the "ERROR:" start, so it does not count as a failed command. The result
    // is still false, but nothing is reported.
    QTest::newRow("no such command") << 0 << "" << "answer invalid command name get_designs"
                                     << false << QStringList{"get_designs"} << "";
}

void TestVivadoIntf::checkSynthesizedDesign()
{
    QFETCH(int, flow);
    QFETCH(QString, design);
    QFETCH(QString, switchLine);
    QFETCH(bool, result);
    QFETCH(QStringList, sent);
    QFETCH(QString, message);
    QVERIFY2(m_standIn->StartWithDesign(design), qPrintable(m_standIn->Error()));
    m_project.SetFlow(flow);
    VivadoIntf link(&m_project);
    link.SetPingTimings(3600000, 100);
    QVERIFY(Link(link));
    // Switched after linking, so that the setup command sent by Connect is still answered normally
    // and just the check's own commands meet the changed behaviour.
    if (!switchLine.isEmpty())
        QVERIFY(m_standIn->Switch(switchLine));
    QSignalSpy log(&link, SIGNAL(Log(QString, quint32, bool)));
    BoxRecorder boxes;
    QCOMPARE(link.CheckSynthesizedDesign(), result);
    // Log entries and boxes are put into one text, logs first, so that an empty expected message
    // proves that neither appeared.
    QStringList messages;
    for (const QList<QVariant> &args : log)
        messages << QStringLiteral("log %1: %2").arg(args.at(1).toUInt()).arg(args.at(0).toString());
    for (const BoxRecorder::Box &box : boxes.boxes)
        messages << "box: " + box.title;
    QCOMPARE(messages.join("|"), message);
    QStringList received = m_standIn->Commands();
    // Connect sends this line on linking, so it is not part of what the check itself asked.
    received.removeAll("set_param tcl.collectionResultDisplayLimit 0");
    QCOMPARE(received, sent);
    // The project outlives this test, so the flow goes back to 0 for the tests that follow.
    m_project.SetFlow(0);
}

void TestVivadoIntf::connectAndDisconnect()
{
    QVERIFY2(m_standIn->Start(), qPrintable(m_standIn->Error()));
    VivadoIntf link(&m_project);
    // The spies have to exist before linking, since the signals they count are sent during
    // Connect.
    QSignalSpy acks(&link, &VivadoIntf::ConnectAck);
    QSignalSpy states(&link, SIGNAL(VivadoConnected(bool, QString, bool)));
    QSignalSpy feedback(UserFeedback::instance(), &UserFeedback::ShowLogMessage);
    QVERIFY(Link(link));
    QVERIFY(link.IsLinkUp());
    QCOMPARE(acks.count(), 1);
    QCOMPARE(acks.at(0).at(0).toBool(), true);
    QCOMPARE(LogTexts(feedback), QStringList({"Successfully connected to Vivado."}));
    // value(0) gives an empty string when nothing was received, so the comparison fails instead of
    // the access asserting.
    QCOMPARE(m_standIn->Received().value(0), QStringLiteral("set_param tcl.collectionResultDisplayLimit 0"));

    QString reply;
    QCOMPARE(link.Execute("get_hierarchy_separator", &reply, -1), 0);
    QCOMPARE(reply, QStringLiteral("/"));
    QCOMPARE(link.LastCommand(), QStringLiteral("get_hierarchy_separator"));
    // An error reply turns into -1, and its text stays available through LastReply.
    QCOMPARE(link.Execute("no_such_command", &reply, -1), -1);
    QVERIFY(link.LastReply().startsWith("ERROR: invalid command name"));
    // A caller that does not need the reply text may pass a null pointer.
    QCOMPARE(link.Execute("set x 1", nullptr, -1), 0);

    link.Disconnect();
    QVERIFY(!link.IsLinkUp());
    QTRY_VERIFY_WITH_TIMEOUT(m_standIn->Transcript().join("\n").contains("server closed"), Waits::ReplyMs);
    QCOMPARE(m_standIn->Received().last(), QStringLiteral("close_server"));
    QCOMPARE(States(states), QStringList({"up: Link is up.", "down: Link down."}));
    QCOMPARE(link.Execute("set x 1", &reply, -1), TclConsole::Disconnected);
    // A second disconnect of a link that is down sends nothing more.
    const int lines = m_standIn->Received().size();
    link.Disconnect();
    QCOMPARE(m_standIn->Received().size(), lines);
}

void TestVivadoIntf::threeDeadAddresses()
{
    VivadoIntf link(&m_project);
    QSignalSpy acks(&link, &VivadoIntf::ConnectAck);
    QSignalSpy feedback(UserFeedback::instance(), &UserFeedback::ShowLogMessage);
    QSignalSpy states(&link, SIGNAL(VivadoConnected(bool, QString, bool)));
    // Every address is tried once before Connect gives up, but the failure is reported and
    // acknowledged once for the whole list.
    QCOMPARE(link.Connect({"10.0.0.1", "10.0.0.2", "vivado-host"}, DeadPort()), -1);
    QCOMPARE(link.Console()->ConnectAttempts(), 3);
    QCOMPARE(LogTexts(feedback), QStringList({"Failed to connect to Vivado!"}));
    QCOMPARE(feedback.at(0).at(1).toUInt(), 2u);
    QCOMPARE(acks.count(), 1);
    QCOMPARE(acks.at(0).at(0).toBool(), false);
    QVERIFY(!link.IsLinkUp());
    // The link was never up, so there is no change of state to announce.
    QVERIFY(states.isEmpty());
}

void TestVivadoIntf::emptyAddressList()
{
    VivadoIntf link(&m_project);
    QSignalSpy acks(&link, &VivadoIntf::ConnectAck);
    // With nothing to try Connect fails without an attempt, yet it still sends its
    // acknowledgement, so whoever waits for one gets an answer.
    QCOMPARE(link.Connect({}, 1234), -1);
    QCOMPARE(link.Console()->ConnectAttempts(), 0);
    QCOMPARE(acks.count(), 1);
    QCOMPARE(acks.at(0).at(0).toBool(), false);
    QVERIFY(!link.IsLinkUp());
}

void TestVivadoIntf::keepAliveResumesAndComesBack()
{
    QVERIFY2(m_standIn->Start(), qPrintable(m_standIn->Error()));
    VivadoIntf link(&m_project);
    link.SetPingTimings(10, 200);
    QSignalSpy states(&link, SIGNAL(VivadoConnected(bool, QString, bool)));
    QVERIFY(Link(link));
    QVERIFY(m_standIn->Switch("nopong"));
    QTRY_VERIFY_WITH_TIMEOUT(link.IsResuming(), Waits::ReplyMs);
    QVERIFY(!link.IsLinkUp());
    QVERIFY(m_standIn->Switch("normal"));
    // No second Connect is made: the keep-alive brings the link up again once pings are answered.
    QTRY_VERIFY_WITH_TIMEOUT(link.IsLinkUp(), Waits::ReplyMs);
    QVERIFY(!link.IsResuming());
    const QStringList seen = States(states);
    QCOMPARE(seen.first(), QStringLiteral("up: Link is up."));
    // The first report comes as soon as the loss is noticed, when less than a full second has
    // passed.
    QCOMPARE(seen.value(1), QStringLiteral("resuming: Link down for 00 second, retrying..."));
    QCOMPARE(seen.last(), QStringLiteral("up: Link is up."));
    // Skips the first and last state, both "up". With five states seen, mid(1, 3) leaves the three
    // in between, however many retries there were.
    for (const QString &state : seen.mid(1, seen.size() - 2))
        QVERIFY2(state.startsWith("resuming: Link down for "), qPrintable(state));
    link.Disconnect();
}

void TestVivadoIntf::keepAliveIsSilentWhileACommandRuns()
{
    QVERIFY2(m_standIn->Start(), qPrintable(m_standIn->Error()));
    VivadoIntf link(&m_project);
    link.SetPingTimings(10, 150);
    QVERIFY(Link(link));
    // A ping must have arrived first; otherwise the silence checked below could just mean that the
    // keep-alive had not begun.
    QTRY_VERIFY_WITH_TIMEOUT(m_standIn->Received().contains("veldrix_ping"), Waits::ReplyMs);
    QSignalSpy states(&link, SIGNAL(VivadoConnected(bool, QString, bool)));
    // The delay of 800 is far beyond the ping limit of 150, so a ping sent during the command
    // would take the link into resuming.
    QVERIFY(m_standIn->Switch("late 800"));
    QString reply;
    QCOMPARE(link.Execute("set slow done", &reply, 0), 0);
    QCOMPARE(reply, QStringLiteral("done"));
    // Delivers what is still queued for this thread, so a state change on its way is not missed.
    QCoreApplication::processEvents();
    QVERIFY2(states.isEmpty(), qPrintable(States(states).join("|")));
    QVERIFY(link.IsLinkUp());
    link.Disconnect();
}

void TestVivadoIntf::checkLinkWhileDown()
{
    VivadoIntf link(&m_project);
    BoxRecorder boxes;
    // The argument decides whether the user is told: false gives just the answer, true also shows
    // the warning.
    QVERIFY(!link.CheckLink(false));
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!link.CheckLink(true));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).kind, VelMsgBox::Kind::Warning);
    QCOMPARE(boxes.boxes.at(0).title, QStringLiteral("Not Linked to Vivado"));
    QCOMPARE(boxes.boxes.at(0).text,
             QStringLiteral("VELDRIX Dashboard is not connected to Vivado.\n"
                            "Please open Vivado and click on the \"VELDRIX Dashboard\" button."));
}

void TestVivadoIntf::notRespondingClosesWhenTheLinkComesBack()
{
    // Asked from a worker thread (as the insertion run does): the dialog runs on the GUI thread,
    // "Try to Resume" opens the wait, and the link coming back closes both.
    QVERIFY2(m_standIn->Start(), qPrintable(m_standIn->Error()));
    VivadoIntf link(&m_project);
    QVERIFY(LinkThenLoseIt(link));

    QString title;
    QString resumingTitle;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        // Escape must not close the dialog, since the link is still neither resumed nor aborted.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        auto *notResponding = qobject_cast<VivadoNotRespondingDialog *>(dialog);
        // Registered before the click below, because the click opens the wait and returns only
        // after it has closed.
        ModalDialogs::WhenModal(
            [&](QWidget *waiting) {
                resumingTitle = waiting->windowTitle();
                QVERIFY(m_standIn->Switch("normal"));
            },
            dialog);
        notResponding->findChild<QPushButton *>("tryToResume_pushButton")->click();
    });
    bool answer = false;
    // The GUI thread must go on handling events while the worker is inside CheckLink, or the
    // dialog could not open and the worker would not return.
    QVERIFY(ThreadRun::Run([&] { answer = link.CheckLink(true); }, true));
    QVERIFY(answer);
    QCOMPARE(title, QStringLiteral("Vivado not Responding"));
    QCOMPARE(resumingTitle, QStringLiteral("Trying to Resume Link..."));
    QVERIFY(link.IsLinkUp());
    link.Disconnect();
}

void TestVivadoIntf::abortLinkTakesTheLinkDown()
{
    QVERIFY2(m_standIn->Start(), qPrintable(m_standIn->Error()));
    VivadoIntf link(&m_project);
    QVERIFY(LinkThenLoseIt(link));
    // Created after the link was lost, so the last state recorded here comes from the abort.
    QSignalSpy states(&link, SIGNAL(VivadoConnected(bool, QString, bool)));
    ModalDialogs::WhenModal([](QWidget *dialog) {
        dialog->findChild<QPushButton *>("linkAborted_pushButton")->click();
    });
    QVERIFY(!link.CheckLink(true));
    QVERIFY(!link.IsLinkUp());
    QVERIFY(!link.IsResuming());
    QCOMPARE(States(states).last(), QStringLiteral("down: Link down."));
    // The connection is closed and the keep-alive stopped: the user links again from Vivado.
    QString reply;
    QCOMPARE(link.Execute("set x 1", &reply, -1), TclConsole::Disconnected);
    QTRY_VERIFY_WITH_TIMEOUT(m_standIn->Transcript().join("\n").contains("event conn1: closed"),
                             Waits::ReplyMs);
    QVERIFY(!link.IsLinkUp());
}

void TestVivadoIntf::notRespondingNobodySees()
{
    // Where nobody sees, the question opens no dialog; the link is not aborted and stays resuming,
    // and the report says so.
    QVERIFY2(m_standIn->Start(), qPrintable(m_standIn->Error()));
    VivadoIntf link(&m_project);
    QVERIFY(LinkThenLoseIt(link));
    QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
    ModalDialogs::Watchdog watchdog;
    VelMsgBox::SetUnattended(true);
    // Starts as true, so a false afterwards shows that CheckLink really answered.
    bool answer = true;
    QVERIFY(ThreadRun::Run([&] { answer = link.CheckLink(true); }, true));
    // Set back before the first comparison: a failing one leaves the function at once, and the
    // setting would then reach later tests.
    VelMsgBox::SetUnattended(false);
    QCOMPARE(watchdog.Opened(), QStringList());
    QVERIFY(!answer);
    QVERIFY(link.IsResuming());
    QCOMPARE(unanswered.count(), 1);
    QCOMPARE(unanswered[0][1].toString(), QStringLiteral("Vivado not Responding"));
    QCOMPARE(unanswered[0][2].toString(),
             QStringLiteral("Vivado is not responding. Try to resume the link, or confirm that it is aborted?\n"
                            "Nobody can answer this dialog: Try to Resume; the link comes back when Vivado answers "
                            "again."));
    // It does.
    QVERIFY(m_standIn->Switch("normal"));
    QTRY_VERIFY_WITH_TIMEOUT(link.IsLinkUp(), Waits::ReplyMs);
    link.Disconnect();
}

void TestVivadoIntf::commandsOnTheDialogsThreadAreBusy()
{
    // While the time-out dialog of a GUI-thread command is open, its event loop may deliver a
    // link request or another command: they return at once instead of waiting for themselves.
    QVERIFY2(m_standIn->Start(), qPrintable(m_standIn->Error()));
    VivadoIntf link(&m_project);
    link.SetPingTimings(3600000, 100);
    QVERIFY(Link(link));
    // The reply takes 300 while the command below allows 100, so the time-out dialog opens before
    // it arrives.
    QVERIFY(m_standIn->Switch("late 300"));
    QSignalSpy acks(&link, &VivadoIntf::ConnectAck);
    qint32 nested = 0;
    int nestedConnect = 0;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        QString reply;
        nested = link.Execute("set x 1", &reply, -1);
        nestedConnect = link.Connect({"127.0.0.1"}, m_standIn->Port());
        dialog->findChild<QPushButton *>("retry_pushButton")->click();
    });
    QString reply;
    QCOMPARE(link.Execute("set x slow", &reply, 100), 0);
    QCOMPARE(reply, QStringLiteral("slow"));
    QCOMPARE(nested, VivadoIntf::LinkBusy);
    QCOMPARE(nestedConnect, int(VivadoIntf::LinkBusy));
    // The spy was made after the first link, so this one acknowledgement belongs to the nested
    // request, which was refused.
    QCOMPARE(acks.count(), 1);
    QCOMPARE(acks.at(0).at(0).toBool(), false);
    QVERIFY(link.IsLinkUp());
    QStringList received = m_standIn->Received();
    // Retry goes on waiting for the late reply and does not send the command again, which could
    // run it twice in Vivado.
    QCOMPARE(received.count("set x slow"), 1);
    QVERIFY(!received.contains("set x 1"));
    QCOMPARE(link.Console()->ConnectAttempts(), 1);
    link.Disconnect();
}

void TestVivadoIntf::guiThreadWaitingForTheLockServesTheDialog()
{
    // A worker's command times out and asks for the dialog while the GUI thread waits for the
    // command lock that worker holds.
    QVERIFY2(m_standIn->Start(), qPrintable(m_standIn->Error()));
    VivadoIntf link(&m_project);
    link.SetPingTimings(3600000, 100);
    QVERIFY(Link(link));
    QVERIFY(m_standIn->Switch("late 400"));
    qint32 workerResult = 0;
    QThread *worker = QThread::create([&] {
        QString reply;
        workerResult = link.Execute("set w slow", &reply, 100);
    });
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_standIn->Received().contains("set w slow"), Waits::ReplyMs);
    QString dialogTitle;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        dialogTitle = dialog->windowTitle();
        dialog->findChild<QPushButton *>("abort_pushButton")->click();
    });
    QString reply;
    // If this wait did not serve the dialog, both threads would hang: the worker waiting for an
    // answer from the GUI thread, the GUI thread for the worker's lock.
    QCOMPARE(link.Execute("set g fast", &reply, -1), 0);
    // The aborted command's reply is still due when this one is sent; "fast" shows that the late
    // "slow" is not taken for it.
    QCOMPARE(reply, QStringLiteral("fast"));
    // The worker uses local variables by reference and writes workerResult, so it must have ended
    // before they are read or the thread object is deleted.
    QVERIFY(worker->wait(Waits::ReplyMs));
    delete worker;
    QCOMPARE(workerResult, TclConsole::ReplyTimedOut);
    QCOMPARE(dialogTitle, QStringLiteral("Vivado Timeout"));
    link.Disconnect();
}

// Creates the application object the widgets need. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestVivadoIntf)
#include "tst_VivadoIntf.moc"
