/*
 * Tests the application's UDP endpoint by letting a separate peer process talk to it over
 * loopback. Commands given to the peer become datagrams for the endpoint, and what the endpoint
 * sends comes back as JSON objects, read one at a time. Every test starts with a fresh peer and
 * endpoint from init, which also consumes the start-up announcement so that the next datagram read
 * answers the test's own message. A dropped message leaves nothing to wait for, so such tests send
 * a query after it and check their counters once the reply is in. The codec test feeds bytes
 * straight to the codec instead.
 */
#include "foundation/app/AppRuntimeSettings.h"
#include "project/CfgDB.h"
#include "support/ModalDialogs.h"
#include "support/SocketTable.h"
#include "support/UdpPeer.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/udp/InitClt.h"
#include "vendortool/udp/InitCltCodec.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

QString Pid()
{
    return QString::number(QCoreApplication::applicationPid());
}

// The own address as the peer writes it in a request ("null" for a null one).
QString OwnAddress()
{
    const QString address = InitClt::LocalAddress();
    return address.isNull() ? QStringLiteral("null") : address;
}

// A null address has to become JSON null here. QJsonValue built from a null QString would be an
// empty string value and would not compare equal to the null in the decoded datagram.
QJsonValue AddressValue()
{
    const QString address = InitClt::LocalAddress();
    return address.isNull() ? QJsonValue() : QJsonValue(address);
}

// The settings object is shared by the whole process, so a project stored by one data row stays in
// force until init clears it for the next.
void SetProject(const QString &path, const QString &name)
{
    AppRuntimeSettings::instance()->setValue("Project/Path", path);
    AppRuntimeSettings::instance()->setValue("Project/Name", name);
}

} // namespace

// The UDP endpoint against the package's UDP half (udp_peer.py, written apart from the codec).
class TestInitClt : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void announcementAndQueries_data();
    void announcementAndQueries();
    void bringToFront();
    void linkRequests();
    void linkRequestWhileTheTimeoutDialogIsOpen();
    void forgedAddressCountsAreDropped_data();
    void forgedAddressCountsAreDropped();
    void otherMessagesAreDropped();
    void closingThenSilence();
    void loopbackOnly();
    void codecReadsOnlyWholeDatagrams();

private:
    // Sends a query with a fresh id and returns the id the reply carries (empty when none came).
    QString Sync();
    // Declared before m_endpoint, so member destruction also takes the endpoint down first, the
    // same order as in cleanup.
    std::unique_ptr<UdpPeer> m_peer;
    std::unique_ptr<InitClt> m_endpoint;
};

// Brings both sides up in the only order that works: the peer must be listening before the
// endpoint starts, because Start sends the announcement to the peer's port. The project is cleared
// before that, so the announcement does not carry a project left by an earlier test.
void TestInitClt::init()
{
    SetProject(QString(), QString());
    m_peer.reset(new UdpPeer);
    QVERIFY(m_peer->Start());
    m_endpoint.reset(new InitClt);
    // Port 0 lets the system pick a free receive port, so parallel runs do not collide. The real
    // number is known only after Start and is then passed to the peer.
    m_endpoint->SetPorts(0, m_peer->Port());
    m_endpoint->Start();
    QVERIFY(m_endpoint->ReceivePort() != 0);
    QVERIFY(m_peer->Command(QStringLiteral("app %1").arg(m_endpoint->ReceivePort())));
    // Reading the announcement here takes it out of the peer's queue. Left there, it would be
    // taken for the first reply in each test.
    const QJsonObject announcement = m_peer->NextDatagram();
    QCOMPARE(announcement.value("code").toInt(), 128);
    QCOMPARE(announcement.value("uuid").toString(), InitClt::AnnouncementId.toString());
}

void TestInitClt::cleanup()
{
    m_endpoint.reset();
    m_peer.reset();
}

// Serves as a barrier. The query enters the endpoint's socket behind everything sent before it, so
// once its reply arrives the earlier datagrams have been handled too. Call it only when no other
// answer is pending, since it returns the id of whichever datagram comes next.
QString TestInitClt::Sync()
{
    const QString id = QUuid::createUuid().toString();
    // QUuid writes its text in braces, while the peer's command takes the bare 36 characters.
    if (!m_peer->Command("query " + QString(id).remove('{').remove('}')))
        return QString();
    return m_peer->NextDatagram().value("uuid").toString();
}

// The last column is the project text expected in the reply. Folder and name are joined with a
// slash; without a folder a dash goes directly before the name, giving "-top.vpj"; without a name
// the folder is ignored and only the dash remains.
void TestInitClt::announcementAndQueries_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("project");
    QTest::newRow("no project") << "" << "" << "-";
    QTest::newRow("folder and name") << "/home/u/designs" << "top.vpj" << "/home/u/designs/top.vpj";
    QTest::newRow("name only") << "" << "top.vpj" << "-top.vpj";
    QTest::newRow("folder only") << "/home/u" << "" << "-";
}

void TestInitClt::announcementAndQueries()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, project);

    // The start-up announcement (read in init) carried "-"; a fresh endpoint shows its fields.
    InitClt second;
    second.SetPorts(0, m_peer->Port());
    second.Start();
    const QJsonObject announcement = m_peer->NextDatagram();
    QCOMPARE(announcement.value("code").toInt(), 128);
    QCOMPARE(announcement.value("word").toInt(), 0x00101001);
    QCOMPARE(announcement.value("project").toString(), QStringLiteral("-"));
    // JSON numbers are doubles. Formatting with 'f' and no decimals gives plain digits without an
    // exponent, which can be compared with the pid's text.
    QCOMPARE(QString::number(announcement.value("pid").toDouble(), 'f', 0), Pid());
    QCOMPARE(announcement.value("address"), AddressValue());
    QCOMPARE(announcement.value("host").toString(), QHostInfo::localHostName());
    QCOMPARE(announcement.value("uuid").toString(), InitClt::AnnouncementId.toString());
    QVERIFY(!announcement.contains("trailing"));

    // Changed only after both endpoints have started, so the reply shows that the project is read
    // when a query is answered and not remembered from Start.
    SetProject(path, name);
    QSignalSpy log(m_endpoint.get(), &InitClt::Log);
    const QUuid id = QUuid::createUuid();
    QVERIFY(m_peer->Command("query " + id.toString().mid(1, 36)));
    const QJsonObject reply = m_peer->NextDatagram();
    QCOMPARE(reply.value("code").toInt(), 128);
    QCOMPARE(reply.value("uuid").toString(), id.toString());
    QCOMPARE(reply.value("project").toString(), project);
    // One query gives two log lines, receipt and reply. The receipt names the peer's pid, since it
    // describes the sender. otherMessagesAreDropped relies on this count of two.
    QCOMPARE(log.count(), 2);
    QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("Received Vivado query packet (ip=127.0.0.1,host=%1, pid=%2)")
                                             .arg(QHostInfo::localHostName())
                                             .arg(m_peer->Pid()));
    QCOMPARE(log.at(1).at(0).toString(), QStringLiteral("Replied to Vivado query packet."));
}

void TestInitClt::bringToFront()
{
    QSignalSpy raise(m_endpoint.get(), &InitClt::RaiseWindow);
    // Both parts of the target must match. The first message has a foreign pid with the right
    // address, the second the right pid with a foreign address, and neither may raise the window.
    QVERIFY(m_peer->Command(QStringLiteral("front %1 %2").arg(Pid().toLongLong() + 1).arg(OwnAddress())));
    QVERIFY(m_peer->Command(QStringLiteral("front %1 10.99.99.99").arg(Pid())));
    const QString id = Sync();
    QVERIFY(!id.isEmpty());
    QCOMPARE(raise.count(), 0);

    QVERIFY(m_peer->Command(QStringLiteral("front %1 %2").arg(Pid(), OwnAddress())));
    const QJsonObject ack = m_peer->NextDatagram();
    QCOMPARE(ack.value("code").toInt(), 129);
    QCOMPARE(QString::number(ack.value("pid").toDouble(), 'f', 0), Pid());
    QCOMPARE(ack.value("address"), AddressValue());
    QCOMPARE(raise.count(), 1);
}

// Runs the whole chain: a link datagram makes the endpoint emit LinkToVivado, VivadoIntf connects
// and reports through ConnectAck, and the endpoint turns that into the acknowledgement datagram.
// The window is raised on success only.
void TestInitClt::linkRequests()
{
    VivadoStandIn standIn;
    QVERIFY2(standIn.Start(), qPrintable(standIn.Error()));
    CfgDB project;
    VivadoIntf link(&project);
    connect(m_endpoint.get(), &InitClt::LinkToVivado, &link, &VivadoIntf::Connect);
    connect(&link, &VivadoIntf::ConnectAck, m_endpoint.get(), &InitClt::LinkToVivadoAckSlot);
    QSignalSpy raise(m_endpoint.get(), &InitClt::RaiseWindow);

    QVERIFY(m_peer->Command(QStringLiteral("link %1 %2 %3 192.168.1.5 vivado-pc").arg(Pid(), OwnAddress()).arg(standIn.Port())));
    QJsonObject ack = m_peer->NextDatagram();
    QCOMPARE(ack.value("code").toInt(), 130);
    QCOMPARE(ack.value("ok").toBool(), true);
    QCOMPARE(raise.count(), 1);
    QVERIFY(link.IsLinkUp());

    // Listening and closing again yields a port number that was free a moment ago, so the
    // connection attempt finds no listener.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    QVERIFY(m_peer->Command(QStringLiteral("link %1 %2 %3 192.168.1.5").arg(Pid(), OwnAddress()).arg(deadPort)));
    ack = m_peer->NextDatagram();
    QCOMPARE(ack.value("code").toInt(), 130);
    QCOMPARE(ack.value("ok").toBool(), false);
    QCOMPARE(raise.count(), 1);
    // The link was up before this request. A failed attempt therefore also ends the earlier
    // connection instead of keeping it.
    QVERIFY(!link.IsLinkUp());

    // For another instance: nothing.
    QVERIFY(m_peer->Command(QStringLiteral("link 1 %1 %2 x").arg(OwnAddress()).arg(standIn.Port())));
    QVERIFY(!Sync().isEmpty());
    QVERIFY(!link.IsLinkUp());
    link.Disconnect();
}

void TestInitClt::linkRequestWhileTheTimeoutDialogIsOpen()
{
    // A command of the GUI thread ran out of time and its dialog is open; the package asks for
    // a link meanwhile. The request is refused at once instead of waiting for the command.
    VivadoStandIn standIn;
    QVERIFY2(standIn.Start(), qPrintable(standIn.Error()));
    CfgDB project;
    VivadoIntf link(&project);
    link.SetPingTimings(3600000, 1000);
    // Connected before the signals are wired up, so the outcome of this first Connect is not
    // passed to the endpoint as if a datagram had asked for it.
    QCOMPARE(link.Connect({"127.0.0.1"}, standIn.Port()), 0);
    connect(m_endpoint.get(), &InitClt::LinkToVivado, &link, &VivadoIntf::Connect);
    connect(&link, &VivadoIntf::ConnectAck, m_endpoint.get(), &InitClt::LinkToVivadoAckSlot);
    QVERIFY(standIn.Switch("late 300"));
    QJsonObject ack;
    // Runs while Execute below is blocked by its dialog. The click must be reached even if the
    // peer's command fails, or Execute would stay in the dialog. The acknowledgement is checked
    // after Execute, because a failing check in here would leave only the lambda.
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        if (m_peer->Command(QStringLiteral("link %1 %2 %3 x").arg(Pid(), OwnAddress()).arg(standIn.Port())))
            ack = m_peer->NextDatagram();
        dialog->findChild<QPushButton *>("retry_pushButton")->click();
    });
    QString reply;
    QCOMPARE(link.Execute("set x slow", &reply, 100), 0);
    QCOMPARE(reply, QStringLiteral("slow"));
    QCOMPARE(ack.value("code").toInt(), 130);
    QCOMPARE(ack.value("ok").toBool(), false);
    QVERIFY(link.IsLinkUp());
    // The one attempt is the Connect at the top. The refused request did not start another and did
    // not disturb the link.
    QCOMPARE(link.Console()->ConnectAttempts(), 1);
    link.Disconnect();
}

// The count column is what the datagram claims, the addresses column what it really holds. Nine is
// truthful but above the limit of eight; the other two rows claim more than is there.
void TestInitClt::forgedAddressCountsAreDropped_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("addresses");
    QTest::newRow("0xFFFFFFFF") << "0xFFFFFFFF" << "a b";
    QTest::newRow("nine") << "9" << "a b c d e f g h i";
    QTest::newRow("more than sent") << "3" << "a b";
}

void TestInitClt::forgedAddressCountsAreDropped()
{
    QFETCH(QString, count);
    QFETCH(QString, addresses);
    QSignalSpy links(m_endpoint.get(), &InitClt::LinkToVivado);
    QVERIFY(m_peer->Command(QStringLiteral("linkcount %1 %2 %3 4000 %4").arg(Pid(), OwnAddress(), count, addresses)));
    QVERIFY(!Sync().isEmpty());
    QCOMPARE(links.count(), 0);

    // Eight is still taken.
    QVERIFY(m_peer->Command(QStringLiteral("linkcount %1 %2 8 4000 a b c d e f g h").arg(Pid(), OwnAddress())));
    QVERIFY(!Sync().isEmpty());
    // Nothing but the spy listens to LinkToVivado in this test, so no acknowledgement is sent and
    // the datagram read by Sync is the query's reply.
    QCOMPARE(links.count(), 1);
    QCOMPARE(links.at(0).at(0).toStringList(), QStringList({"a", "b", "c", "d", "e", "f", "g", "h"}));
    QCOMPARE(links.at(0).at(1).toInt(), 4000);
}

void TestInitClt::otherMessagesAreDropped()
{
    QSignalSpy log(m_endpoint.get(), &InitClt::Log);
    QVERIFY(m_peer->Command("accepted"));
    QVERIFY(m_peer->Command("badid " + QUuid::createUuid().toString().mid(1, 36)));
    // A query reply, an acknowledgement and a closing message of another instance.
    QUdpSocket other;
    const QHostAddress local(QHostAddress::LocalHost);
    other.writeDatagram(InitCltCodec::WriteQueryReply("-", 1, "x", "h", QUuid::createUuid()), local,
                        m_endpoint->ReceivePort());
    other.writeDatagram(InitCltCodec::WriteLinkAck(1, "x", true), local, m_endpoint->ReceivePort());
    other.writeDatagram(InitCltCodec::WriteClosing(1, "x"), local, m_endpoint->ReceivePort());
    // The length covers four header bytes and the seven letters, leaving out the literal's
    // terminating zero.
    other.writeDatagram(QByteArray("\xff\xff\xff\xf0garbage", 11), local, m_endpoint->ReceivePort());
    QVERIFY(!Sync().isEmpty());
    // Only the sync query was seen.
    QCOMPARE(log.count(), 2);
}

void TestInitClt::closingThenSilence()
{
    m_endpoint->NotifyClosing();
    const QJsonObject closing = m_peer->NextDatagram();
    QCOMPARE(closing.value("code").toInt(), 3);
    QCOMPARE(QString::number(closing.value("pid").toDouble(), 'f', 0), Pid());
    QCOMPARE(closing.value("address"), AddressValue());
    QVERIFY(m_peer->Command("query " + QUuid::createUuid().toString().mid(1, 36)));
    // The query stays unread in the socket: nothing answers it.
    const quint16 port = m_endpoint->ReceivePort();
    // The peer sends from its own process, so the datagram may take a moment to reach the socket.
    // The emptiness test comes first because first() must not be called on an empty list.
    QTRY_VERIFY_WITH_TIMEOUT(!SocketTable::OnPort(true, port).isEmpty() &&
                                 SocketTable::OnPort(true, port).first().receiveQueue > 0,
                             Waits::ReplyMs);
    // Gives the endpoint a chance to read. Bytes still queued afterwards show that it has stopped
    // reading, not that it had no time to.
    QCoreApplication::processEvents();
    QVERIFY(SocketTable::OnPort(true, port).first().receiveQueue > 0);
}

void TestInitClt::loopbackOnly()
{
    // Both sockets: the one that receives and the one the announcement left from.
    for (const quint16 port : {m_endpoint->ReceivePort(), m_endpoint->SendPort()}) {
        QVERIFY(port != 0);
        const QList<SocketTable::Entry> entries = SocketTable::OnPort(true, port);
        QCOMPARE(entries.size(), 1);
        // A socket bound to every interface would be listed with a different local address, so the
        // exact text proves the binding.
        QCOMPARE(entries.first().local, QStringLiteral("127.0.0.1:%1").arg(port));
    }
}

void TestInitClt::codecReadsOnlyWholeDatagrams()
{
    // Every cut of a link request short of its end is refused, and so is a string count that
    // is odd or runs past the end.
    const QByteArray whole = InitCltCodec::WriteLinkRequest(42, "10.0.0.1", {"a", "bc"}, 5000);
    InitCltCodec codec(InitCltCodec::ApplicationSide);
    // The upper bound is inclusive: the last round passes the whole datagram and is the only one
    // that may succeed. A shorter cut may be refused by either OpenForRead or ReadLinkRequest.
    for (int size = 0; size <= whole.size(); ++size) {
        qint32 code = -1;
        bool acceptable = false;
        const qint32 opened = codec.OpenForRead(whole.left(size), &code, &acceptable);
        qint64 pid = 0;
        QString address;
        QStringList addresses;
        qint32 port = 0;
        const bool read = opened == 0 && codec.ReadLinkRequest(&pid, &address, &addresses, &port);
        QCOMPARE(read, size == whole.size());
        if (read) {
            QCOMPARE(pid, qint64(42));
            QCOMPARE(address, QStringLiteral("10.0.0.1"));
            QCOMPARE(addresses, QStringList({"a", "bc"}));
            QCOMPARE(port, 5000);
            QVERIFY(acceptable);
        }
    }
    QByteArray odd = InitCltCodec::WriteBringToFront(1, "ab");
    // The address is the last field. "ab" takes four bytes as UTF-16, so the lowest byte of the
    // count before it is the fifth from the end.
    odd[odd.size() - 5] = 3; // the address's byte count: 4 becomes 3
    qint32 code = -1;
    bool acceptable = false;
    // Opening still succeeds, as only the string is damaged; the reader of the fields has to
    // notice it.
    QCOMPARE(codec.OpenForRead(odd, &code, &acceptable), 0);
    qint64 pid = 0;
    QString address;
    QVERIFY(!codec.ReadBringToFront(&pid, &address));
    QCOMPARE(codec.OpenForRead(QByteArray(), &code, &acceptable), InitCltCodec::NotOurProtocol);
    QCOMPARE(codec.OpenForRead(QByteArray(3, '\xff'), &code, &acceptable), InitCltCodec::NotOurProtocol);

    // The other side's role accepts the application's codes only.
    InitCltCodec vivadoSide(InitCltCodec::VivadoSide);
    // The two results are independent: zero says that the datagram is well formed, while
    // acceptable says whether this role takes messages with that code.
    QCOMPARE(vivadoSide.OpenForRead(whole, &code, &acceptable), 0);
    QVERIFY(!acceptable);
    QCOMPARE(vivadoSide.OpenForRead(InitCltCodec::WriteLinkAck(7, "x", true), &code, &acceptable), 0);
    QVERIFY(acceptable);
    bool ok = false;
    QVERIFY(vivadoSide.ReadLinkAck(&pid, &address, &ok));
    QVERIFY(ok);
}

// The class is declared in this source file, so its generated meta-object code has to be included
// below.
QTEST_MAIN(TestInitClt)
#include "tst_InitClt.moc"
