#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "foundation/app/AppArguments.h"
#include "support/BoxRecorder.h"
#include "support/UdpPeer.h"
#include "support/VivadoStandIn.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");

} // namespace

// The main window's share of the Vivado link: the package finds the window over UDP and asks it
// to link, the command line links it, and closing the window tells both sides.
class TestVivadoLink : public QObject
{
    Q_OBJECT

private slots:
    void linkRequestAndClose();
    void commandLineLink();
};

void TestVivadoLink::linkRequestAndClose()
{
    VivadoStandIn standIn;
    QVERIFY2(standIn.Start(), qPrintable(standIn.Error()));
    UdpPeer peer;
    QVERIFY(peer.Start());
    InitClt::SetDefaultPorts(0, peer.Port());
    BoxRecorder boxes;
    AppArguments noArguments{QStringList{"VeldrixDashboard"}};
    auto *window = new MainWindow;
    window->SetCommandLine(&noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), Waits::ReplyMs);

    // The window announced itself at start.
    const QJsonObject announcement = peer.NextDatagram();
    QCOMPARE(announcement.value("code").toInt(), 128);
    QCOMPARE(announcement.value("project").toString(), QStringLiteral("-"));

    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString address = InitClt::LocalAddress().isNull() ? "null" : InitClt::LocalAddress();
    QVERIFY(peer.Command(QStringLiteral("app %1").arg(window->UdpEndpoint()->ReceivePort())));
    QVERIFY(peer.Command(QStringLiteral("link %1 %2 %3 192.168.0.7").arg(pid, address).arg(standIn.Port())));
    const QJsonObject ack = peer.NextDatagram();
    QCOMPARE(ack.value("code").toInt(), 130);
    QCOMPARE(ack.value("ok").toBool(), true);
    QVERIFY(window->Vivado()->IsLinkUp());
    QTRY_VERIFY_WITH_TIMEOUT(window->Log()->TextView()->toPlainText().contains("Successfully connected to Vivado."),
                             Waits::ReplyMs);

    // The netlist explorer is the window's, on its link.
    QString top;
    QCOMPARE(window->Explorer()->TopModule(&top), 0);

    window->close();
    QVERIFY(!window->isVisible());
    const QJsonObject closing = peer.NextDatagram();
    QCOMPARE(closing.value("code").toInt(), 3);
    QCOMPARE(QString::number(closing.value("pid").toDouble(), 'f', 0), pid);
    delete window;
    QTRY_VERIFY_WITH_TIMEOUT(standIn.Received().contains("close_server"), Waits::ReplyMs);
    QVERIFY(boxes.boxes.isEmpty());
    InitClt::SetDefaultPorts(InitClt::DefaultReceivePort, InitClt::DefaultAnswerPort);
}

void TestVivadoLink::commandLineLink()
{
    // The program itself: linked from "-ip_addr" and "-port_nr" at start; its script ends it, and
    // the link's end sends "close_server".
    VivadoStandIn standIn;
    QVERIFY2(standIn.Start(), qPrintable(standIn.Error()));
    QTemporaryDir folder;
    const QString script = folder.path() + "/end.tcl";
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("exit\n");
    file.close();
    QProcess program;
    // A temporary folder of its own: this test process holds the single-instance guard of its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", folder.path());
    program.setProcessEnvironment(environment);
    program.start(kProgram, {"-ip_addr", " 127.0.0.1 ", "-port_nr", QString::number(standIn.Port()),
                             "-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    QVERIFY(program.waitForFinished(Waits::ReplyMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QStringList received = standIn.Received();
    QCOMPARE(received.value(0), QStringLiteral("set_param tcl.collectionResultDisplayLimit 0"));
    QCOMPARE(received.last(), QStringLiteral("close_server"));
}

QTEST_MAIN(TestVivadoLink)
#include "tst_VivadoLink.moc"
