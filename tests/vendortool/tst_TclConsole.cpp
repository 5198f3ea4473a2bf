#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "support/ModalDialogs.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/TclConsole.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

// The console against the stand-in of the user's Vivado: how replies are framed, what a late,
// lost or stray line does, time-outs with and without the dialog, and a server that goes away.
class TestTclConsole : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void framing_data();
    void framing();
    void lineArrivingLaterIsDropped();
    void timedOutCommandLeavesTheNextReplyClean();
    void crashEndsTheWaitAtOnce();
    void withoutConnection();
    void connectToNobody();
    void retryWaitsOnWithoutSendingAgain();
    void abortGivesTheTimeOut();
    void timeOutNobodySees();
    void lineBreakIsNeverSent_data();
    void lineBreakIsNeverSent();
    void trailingLineFeedEndsTheLine();

private:
    bool Ready();
    std::unique_ptr<VivadoStandIn> m_standIn;
    std::unique_ptr<TclConsole> m_console;
};

void TestTclConsole::init()
{
    AppPersistentSettings().remove("VivadoInt/DefaultTimeout");
    m_standIn.reset(new VivadoStandIn);
    QVERIFY2(m_standIn->Start(), qPrintable(m_standIn->Error()));
    m_console.reset(new TclConsole);
}

void TestTclConsole::cleanup()
{
    m_console.reset();
    m_standIn.reset();
}

bool TestTclConsole::Ready()
{
    return m_console->Connect(QStringLiteral("10.1.2.3"), m_standIn->Port()) == 0;
}

void TestTclConsole::framing_data()
{
    QTest::addColumn<QString>("switchLine");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    QTest::newRow("two lines in one segment") << "" << "string cat x \\n y" << "xy";
    QTest::newRow("blanks and CR LF") << "" << "string cat {  42  } \\r" << "42";
    QTest::newRow("empty line") << "" << "set x {}" << "";
    QTest::newRow("NUL, bad UTF-8, CR LF") << "garbage" << "set x 1" << QString::fromUtf8("ok\xef\xbf\xbd");
    QTest::newRow("stray pong alone first") << "pong split" << "set x foo" << "foo";
    QTest::newRow("stray pong with the reply") << "pong joined" << "set x foo" << "foo";
    QTest::newRow("the ping keeps its pong") << "" << "veldrix_ping" << "veldrix_pong";
    QTest::newRow("error reply is text") << "error" << "get_designs" << "ERROR: injected failure";
}

void TestTclConsole::framing()
{
    QFETCH(QString, switchLine);
    QFETCH(QString, command);
    QFETCH(QString, reply);
    QVERIFY(Ready());
    if (!switchLine.isEmpty())
        QVERIFY(m_standIn->Switch(switchLine));
    QString received = QStringLiteral("stale");
    QCOMPARE(m_console->Send(command, &received, 0, false), 0);
    QCOMPARE(received, reply);
    QVERIFY(!received.isNull());
}

void TestTclConsole::lineArrivingLaterIsDropped()
{
    // x comes at once, y 100 ms later: x alone is the reply, and y, there before the next command
    // is written, is not taken for that command's reply.
    QVERIFY(Ready());
    QVERIFY(m_standIn->Switch("split 100"));
    QString reply;
    QCOMPARE(m_console->Send("string cat x \\n y", &reply, 0, false), 0);
    QCOMPARE(reply, QStringLiteral("x"));
    QTRY_VERIFY_WITH_TIMEOUT(m_standIn->Transcript().contains("event sent the rest"), Waits::ReplyMs);
    QCOMPARE(m_console->Send("set z next", &reply, 0, false), 0);
    QCOMPARE(reply, QStringLiteral("next"));
}

void TestTclConsole::timedOutCommandLeavesTheNextReplyClean()
{
    // The server is busy with the first command for 400 ms and answers it afterwards; the
    // console gave up after 100 ms and its next command must get its own reply.
    QVERIFY(Ready());
    QVERIFY(m_standIn->Switch("late 400"));
    QString reply = QStringLiteral("before");
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(m_console->Send("set a slow", &reply, 100, false), TclConsole::ReplyTimedOut);
    QVERIFY(timer.elapsed() >= 100);
    QCOMPARE(reply, QString());
    QCOMPARE(m_console->Send("set b clean", &reply, 0, false), 0);
    QCOMPARE(reply, QStringLiteral("clean"));
    QCOMPARE(m_standIn->Received(), QStringList({"set a slow", "set b clean"}));
    QCOMPARE(m_console->ConnectAttempts(), 2);
}

void TestTclConsole::crashEndsTheWaitAtOnce()
{
    QVERIFY(Ready());
    QVERIFY(m_standIn->Switch("crash"));
    QString reply;
    // Without a time limit only the closed connection can end the wait.
    QCOMPARE(m_console->Send("get_designs", &reply, 0, false), TclConsole::Disconnected);
    QVERIFY(m_standIn->Process().waitForFinished(Waits::ReplyMs));
    QCOMPARE(m_console->Send("get_designs", &reply, 0, false), TclConsole::Disconnected);
    QCOMPARE(m_console->Send("get_designs", nullptr, 0, false), TclConsole::Disconnected);
}

void TestTclConsole::withoutConnection()
{
    QString reply;
    QCOMPARE(m_console->Send("get_designs", &reply, 0, false), TclConsole::Disconnected);
    QCOMPARE(m_console->Send("get_designs", nullptr, -1, true), TclConsole::Disconnected);
    QVERIFY(m_standIn->Received().isEmpty());

    // A command without a reply pointer returns once written; the server still gets it. When the
    // server closes the connection, the next command fails at once.
    QVERIFY(Ready());
    QCOMPARE(m_console->Send("close_server", nullptr, -1, false), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_standIn->Transcript().contains("event conn1: server closed"), Waits::ReplyMs);
    QCOMPARE(m_console->Send("set x 3", &reply, 0, false), TclConsole::Disconnected);
    QCOMPARE(m_standIn->Received(), QStringList({"close_server"}));

    QVERIFY(Ready());
    m_console->Disconnect();
    QCOMPARE(m_console->Send("set x 3", &reply, 0, false), TclConsole::Disconnected);
}

void TestTclConsole::connectToNobody()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const int port = server.serverPort();
    server.close();
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(m_console->Connect("127.0.0.1", port), -1);
    QVERIFY(timer.elapsed() <= TclConsoleWorker::DefaultConnectTimeoutMs + 500);
    QString reply;
    QCOMPARE(m_console->Send("get_designs", &reply, 0, false), TclConsole::Disconnected);

    // A server that stops listening refuses the next connection; the one it has goes on.
    QVERIFY(Ready());
    QTRY_VERIFY_WITH_TIMEOUT(m_standIn->Transcript().contains("event conn1: accepted from 127.0.0.1"), Waits::ReplyMs);
    QVERIFY(m_standIn->Switch("refuse"));
    TclConsole second;
    QCOMPARE(second.Connect("127.0.0.1", m_standIn->Port()), -1);
    QCOMPARE(m_console->Send("set still here", &reply, 0, false), 0);
    QCOMPARE(reply, QStringLiteral("here"));
}

void TestTclConsole::retryWaitsOnWithoutSendingAgain()
{
    QVERIFY(Ready());
    QCOMPARE(m_console->DefaultTimeout(), 900000);
    QSignalSpy log(m_console.get(), SIGNAL(Log(QString, quint32, bool)));
    QVERIFY(m_standIn->Switch("late 300"));
    QString label;
    ModalDialogs::WhenModal([&label](QWidget *dialog) {
        label = dialog->windowTitle();
        dialog->findChild<QComboBox *>("timeout_comboBox")->setCurrentText("1 minute");
        dialog->findChild<QPushButton *>("retry_pushButton")->click();
    });
    QString reply;
    QCOMPARE(m_console->Send("set a late", &reply, 100, true), 0);
    QCOMPARE(reply, QStringLiteral("late"));
    QCOMPARE(label, QStringLiteral("Vivado Timeout"));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.at(0).at(0).toString(),
             QStringLiteral("Changed Vivado link timeout from 15 minutes to 1 minute."));
    QCOMPARE(log.at(0).at(1).toUInt(), 0u);
    QCOMPARE(m_console->DefaultTimeout(), 60000);
    QCOMPARE(AppPersistentSettings().value("VivadoInt/DefaultTimeout").toInt(), 60000);
    // Sent once: a second "source" of an insertion script would apply its edits twice.
    QCOMPARE(m_standIn->Received(), QStringList({"set a late"}));
    QCOMPARE(m_console->ConnectAttempts(), 1);

    TclConsole reloaded;
    QCOMPARE(reloaded.DefaultTimeout(), 60000);
}

void TestTclConsole::abortGivesTheTimeOut()
{
    QVERIFY(Ready());
    QVERIFY(m_standIn->Switch("late 300"));
    ModalDialogs::WhenModal([](QWidget *dialog) {
        dialog->findChild<QPushButton *>("abort_pushButton")->click();
    });
    QString reply;
    QCOMPARE(m_console->Send("set a late", &reply, 100, true), TclConsole::ReplyTimedOut);
    QCOMPARE(m_console->DefaultTimeout(), 900000);
    QVERIFY(!AppPersistentSettings().contains("VivadoInt/DefaultTimeout"));
    QCOMPARE(m_console->Send("set b next", &reply, 0, false), 0);
    QCOMPARE(reply, QStringLiteral("next"));
    QCOMPARE(m_standIn->Received(), QStringList({"set a late", "set b next"}));
}

void TestTclConsole::timeOutNobodySees()
{
    // Where nobody sees, the time-out opens no dialog: the command is aborted, the time-out stays
    // as it is, and the report says so.
    QVERIFY(Ready());
    QVERIFY(m_standIn->Switch("late 300"));
    QSignalSpy unanswered(VelMsgBox::instance(), &VelMsgBox::Unanswered);
    ModalDialogs::Watchdog watchdog;
    VelMsgBox::SetUnattended(true);
    QString reply;
    const qint32 result = m_console->Send("set a late", &reply, 100, true);
    VelMsgBox::SetUnattended(false);
    QCOMPARE(watchdog.Opened(), QStringList());
    QCOMPARE(result, TclConsole::ReplyTimedOut);
    QCOMPARE(unanswered.count(), 1);
    QCOMPARE(unanswered[0][1].toString(), QStringLiteral("Vivado Timeout"));
    QCOMPARE(unanswered[0][2].toString(),
             QStringLiteral("The Link With Vivado Timed Out: Vivado did not answer a command in time. Retry with "
                            "another time-out (the time-out is 15 minutes), or abort?\n"
                            "Nobody can answer this dialog: Abort; the command fails and the time-out stays 15 "
                            "minutes."));
    QCOMPARE(m_console->DefaultTimeout(), 900000);
    QVERIFY(!AppPersistentSettings().contains("VivadoInt/DefaultTimeout"));
    QCOMPARE(m_standIn->Received(), QStringList({"set a late"}));
}

void TestTclConsole::lineBreakIsNeverSent_data()
{
    // Commands as callers build them: a value with a line break kept inside braces, which the
    // server, reading one command per line, would split into commands of its own.
    QTest::addColumn<QString>("command");
    QTest::newRow("LF in a braced run name") << "get_runs {impl_1\nset pwned 1}";
    QTest::newRow("CR in a braced cell path") << "get_cells {top/u1\rset pwned 1}";
    QTest::newRow("CR LF") << "get_cells {a\r\nset pwned 1}";
    QTest::newRow("two trailing LFs") << "set pwned 1\n\n";
    QTest::newRow("trailing CR LF") << "set pwned 1\r\n";
    QTest::newRow("leading LF") << "\nset pwned 1";
}

void TestTclConsole::lineBreakIsNeverSent()
{
    QFETCH(QString, command);
    QVERIFY(Ready());
    QSignalSpy log(m_console.get(), SIGNAL(Log(QString, quint32, bool)));
    QString reply = QStringLiteral("stale");
    QCOMPARE(m_console->Send(command, &reply, 0, false), TclConsole::LineBreakRefused);
    QCOMPARE(reply, QString());
    QCOMPARE(m_console->Send(command, nullptr, 0, false), TclConsole::LineBreakRefused);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(), 2, Waits::ReplyMs);
    QVERIFY2(log.at(0).at(0).toString().startsWith("Command not sent to Vivado: it holds a line break: "),
             qPrintable(log.at(0).at(0).toString()));
    QVERIFY(!log.at(0).at(0).toString().contains('\n'));
    QCOMPARE(log.at(0).at(1).toUInt(), 2u);
    // The link goes on, and the server never saw any part of the refused command.
    QCOMPARE(m_console->Send("info exists pwned", &reply, 0, false), 0);
    QCOMPARE(reply, QStringLiteral("0"));
    QCOMPARE(m_standIn->Received(), QStringList({"info exists pwned"}));
    QCOMPARE(m_console->ConnectAttempts(), 1);
}

void TestTclConsole::trailingLineFeedEndsTheLine()
{
    // The private shell's rule: one trailing line feed is the line's own end, so the command goes
    // out as one line, and the next command's reply is its own.
    QVERIFY(Ready());
    QString reply;
    QCOMPARE(m_console->Send("set x 7\n", &reply, 0, false), 0);
    QCOMPARE(reply, QStringLiteral("7"));
    QCOMPARE(m_console->Send("set y 8", &reply, 0, false), 0);
    QCOMPARE(reply, QStringLiteral("8"));
    QCOMPARE(m_standIn->Received(), QStringList({"set x 7", "set y 8"}));
}

QTEST_MAIN(TestTclConsole)
#include "tst_TclConsole.moc"
