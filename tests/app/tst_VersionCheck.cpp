/*
 * Exercises the software-update check from the pure helpers up to the built program: packing of
 * release numbers, system naming, searching the version file, reminder periods, then whole checks
 * against a loopback HTTP server. A check test points the static version file address at that
 * server, arms a handler for the dialog if one is expected, runs the check and compares its
 * status, the stored settings and what was logged or shown. The persistent settings, the faked
 * time and the static address and time-out are shared by the tests, so init() and cleanup() reset
 * them around each one. The last process tests start the program itself and steer its script
 * through marker files.
 */
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "app/OsInfo.h"
#include "app/version/VersionCheck.h"
#include "app/version/VersionFileDownload.h"
#include "app/version/VersionFileParser.h"
#include "app/version/VersionItem.h"
#include "app/version/VersionReminder.h"
#include "app/version/VersionTree.h"
#include "foundation/app/AppArguments.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "support/ModalDialogs.h"
#include "support/TestFiles.h"
#include "support/Waits.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A loopback HTTP server with one canned behaviour.
class VersionServer : public QObject
{
public:
    // Xml answers with the given body, EmptyBody and NotFound with fixed replies, and Silent reads
    // the request but leaves the connection open. The values start at 0, which lets failures() use
    // -1 for a case without a server.
    enum Mode { Xml, EmptyBody, NotFound, CloseAtOnce, Silent };

    // Port 0 is the default of listen(), so the system picks a free port and servers of different
    // tests cannot collide. The body is sent in Xml mode only. Replies are written from the event
    // loop of the test's own process, so the test must keep events running while a client waits.
    VersionServer(Mode mode, const QByteArray &body = QByteArray()) : m_mode(mode), m_body(body)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several connections, so the queue is emptied
            // each time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++requests;
                // The connection counts as a request but never as open, because the disconnect
                // handler that would count it down again is not yet connected here.
                if (m_mode == CloseAtOnce) {
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                ++open;
                // Runs whichever side ends the connection: after a reply the server closes it, in
                // Silent mode the client has to. That makes open a measure of whether a silent
                // download was really let go.
                connect(socket, &QTcpSocket::disconnected, this, [this] { --open; });
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // The request is read but nothing is sent, so the client can end only by its
                    // time-out or by a cancel.
                    if (m_mode == Silent)
                        return;
                    const QByteArray body = m_mode == Xml        ? m_body
                                            : m_mode == NotFound ? QByteArray("Not found")
                                                                 : QByteArray();
                    const QByteArray status = m_mode == NotFound ? "404 Not Found" : "200 OK";
                    // The length is taken from the body actually sent, so EmptyBody is a
                    // well-formed reply with Content-Length 0 and not a broken one. The socket
                    // closes only after the pending bytes are written, so disconnecting right
                    // after write() loses nothing.
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " +
                                  QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // The port is known only once the constructor has called listen(), hence an address built on
    // demand. The path is never looked at: any request gets the canned behaviour.
    QUrl Url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/versions.xml").arg(m_server.serverPort()));
    }
    // Counts accepted connections, not parsed requests. Tests compare it to prove that a check
    // asked exactly once, or wait on it to know that a download is under way.
    int requests = 0;
    // The connections the program has not closed.
    int open = 0;

private:
    Mode m_mode;
    QByteArray m_body;
    // The accepted sockets are children of this server and are deleted with it. As the last member
    // it is destroyed first, while the counters its handlers touch still exist.
    QTcpServer m_server;
};

// A version file naming the release and build for this edition and this machine's system.
QByteArray VersionFile(const QString &release, const QString &build)
{
    // The real system's type and version are used because a whole check looks up the machine it
    // runs on. The first vendor lists that same system with release 9.9.9, so a search that
    // ignored the vendor would report 9.9.9. The second puts release and build on the Vendor
    // element, so the OS element has to inherit them.
    const OsInfo os;
    return QStringLiteral("<Versions><Vendor Name=\"xilinx\"><OS Name=\"%1\" Version=\"%2\" "
                          "Release=\"9.9.9\" Build=\"1\"/></Vendor>"
                          "<Vendor Name=\"zevod\" Release=\"%3\" Build=\"%4\">"
                          "<OS Name=\"%1\" Version=\"%2\"/></Vendor></Versions>")
        .arg(os.ProductType(), os.ProductVersion(), release, build)
        .toUtf8();
}

// Gives an address at which a connection is refused, as opposed to one that is accepted and then
// dropped as in CloseAtOnce.
QUrl ClosedPort()
{
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/versions.xml").arg(port));
}

// The time VersionReminder sees through the clock set in initTestCase(). init() puts it at noon on
// 10 March 2024; reminder() moves it for its own rows.
QDateTime g_now;

// Runs one check to its end (a dialog it shows is answered by what the test set up) and returns its
// status; a check that never ends gives 0xFFFFFFFF.
quint32 RunCheck(VersionCheck &check, bool interactive)
{
    // The spy must exist before Start(), and the list is looked at before waiting: wait() returns
    // only for a signal that comes after it is called, so a Finished sent during Start() would
    // otherwise be missed and reported as a check that never ends.
    QSignalSpy finished(&check, &VersionCheck::Finished);
    check.Start(interactive);
    if (finished.isEmpty() && !finished.wait(Waits::ReplyMs))
        return 0xFFFFFFFFu;
    return finished.first().first().toUInt();
}

// Closes every modal dialog that opens while it exists, and counts them.
class DialogCloser
{
public:
    DialogCloser()
    {
        // An interval of 0 fires whenever the event loop has nothing else to do, which includes
        // the nested loop of a modal dialog. A dialog that opens against expectation therefore
        // closes itself and is counted, and the test fails on the count and does not hang.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++closed;
                modal->close();
            }
        });
        m_timer.start();
    }
    int closed = 0;

private:
    QTimer m_timer;
};

// The dialog's content as the check says it where the dialog may not open.
const QString kNewerSummary = QStringLiteral("Current version : 1.10.3 (Build 230109)\n"
                                             "Newest version : 1.11.0 (Build 5)\n"
                                             "Status : New version available.\n"
                                             "The newest software version can be downloaded at "
                                             "https://www.veldrix.example/dashboard/download.");

// The folder comes from the build as a macro, so the program must have been built before the tests
// that start it run.
const QString kProgram = QStringLiteral(VEL_BINARY_DIR "/bin/VeldrixDashboard");

// The program's environment: its version check asks the server, and its temporary folder (where
// its single-instance guard lives) is its own: this suite's windows hold the suite's guard.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir &folder, const QUrl &versionFile)
{
    // Starts from the suite's own environment so that the program still finds its libraries and
    // display, then overrides just two variables. The temporary folder is created first because
    // TMPDIR has to name an existing directory. The caller's folder must outlive the program,
    // since its destructor removes everything in it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VELDRIX_VERSION_URL", versionFile.toString());
    QDir().mkpath(folder.filePath("tmp"));
    environment.insert("TMPDIR", folder.filePath("tmp"));
    return environment;
}

} // namespace

// Takes the place of the browser. QDesktopServices calls its handler by slot name, so open() has
// to stay a slot with a single QUrl parameter and the class needs Q_OBJECT.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Qt Test runs the private slots in the order of declaration, with init() before and cleanup()
// after each data row. A slot ending in _data fills the table for the test of the same name.
class TestVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void packRelease_data();
    void packRelease();
    void osInfo_data();
    void osInfo();
    void search_data();
    void search();
    void deepFileRefused();
    void newerRelease_data();
    void newerRelease();
    void reminder_data();
    void reminder();
    void quietCheckAnnouncedRelease();
    void quietCheckNewRelease();
    void failures_data();
    void failures();
    void theCheckNeverHoldsTheWindowUp();
    void aCancelledCheckEndsItsDownload();
    void noDialogWhereItMayNotOpen_data();
    void noDialogWhereItMayNotOpen();
    void aScriptEndsWhileTheServerIsSilent_data();
    void aScriptEndsWhileTheServerIsSilent();
    void aNewerReleaseWhereNobodySees();
    void dialogShowsVersions();

private:
    // Collects over the whole run and is never cleared. dialogShowsVersions() expects exactly one
    // address in it, so another test that follows the link would make that one fail.
    UrlRecorder m_urls;
};

void TestVersionCheck::initTestCase()
{
    // From here on an https address opened through QDesktopServices lands in m_urls, and no
    // browser starts.
    QDesktopServices::setUrlHandler("https", &m_urls, "open");
    VersionReminder::SetClock([] { return g_now; });
}

void TestVersionCheck::init()
{
    // Clearing the store removes the announced release, the time of the last reminder and the
    // interval that an earlier test or row left behind. Without this, a release announced in one
    // test would count as known in the next.
    AppPersistentSettings settings;
    settings.clear();
    g_now = QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0));
    // Message boxes are answered with Ok without opening, so no test blocks on one. The version
    // dialog does not go through this presenter: tests that expect it close it themselves.
    VelMsgBox::SetPresenter([](VelMsgBox::Kind, QWidget *, const QString &, const QString &,
                               QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        return QMessageBox::Ok;
    });
}

void TestVersionCheck::cleanup()
{
    // The address and the time-out are static and outlive the VersionCheck objects. Left alone,
    // they would point the next test at a server that no longer exists or give it this test's
    // time-out.
    VersionCheck::SetVersionFileUrl(QUrl());
    VersionCheck::SetDownloadTimeout(0);
}

void TestVersionCheck::packRelease_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<uint>("packed");
    // One byte position per part: 1 << 16, 10 << 8 and 3 give 0x10000 + 0xA00 + 3 = 0x10A03.
    QTest::newRow("1.10.3") << "1.10.3" << 0x10A03u;
    QTest::newRow("leading zeros") << "01.010.003" << 0x10A03u;
    // Anything but exactly three parts packs to 0, which compares below every real release.
    QTest::newRow("two parts") << "1.10" << 0u;
    QTest::newRow("four parts") << "1.10.3.1" << 0u;
    // 256 << 8 is 0x10000, the same bit that the leading 1 already sets, and the parts are joined
    // by OR: the result stays 0x10000. Adding them would give 0x20000. newerRelease_data() shows
    // what follows for the comparison.
    QTest::newRow("not masked") << "1.256.0" << 0x10000u;
    // A part that is not a number counts as 0 and the others keep their places.
    QTest::newRow("not a number") << "1.x.3" << 0x10003u;
}

void TestVersionCheck::packRelease()
{
    QFETCH(QString, release);
    QFETCH(uint, packed);
    QCOMPARE(VersionCheck::PackRelease(release), quint32(packed));
}

void TestVersionCheck::osInfo_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("wantedType");
    QTest::addColumn<QString>("wantedVersion");
    // The type is put in lower case, and the version is cut at its first dot, so 7.9.2009 becomes
    // 7. Ubuntu is the exception, because 22.04 and 22.10 are different systems there.
    QTest::newRow("CentOS") << "CentOS" << "7.9.2009" << "centos" << "7";
    QTest::newRow("macOS") << "macos" << "10.15.7" << "macos" << "10";
    QTest::newRow("windows") << "windows" << "10" << "windows" << "10";
    QTest::newRow("debian") << "debian" << "12" << "debian" << "12";
    QTest::newRow("ubuntu keeps its dots") << "ubuntu" << "22.04" << "ubuntu" << "22.04";
}

void TestVersionCheck::osInfo()
{
    QFETCH(QString, type);
    QFETCH(QString, version);
    QFETCH(QString, wantedType);
    QFETCH(QString, wantedVersion);
    const OsInfo os(type, version);
    QCOMPARE(os.ProductType(), wantedType);
    QCOMPARE(os.ProductVersion(), wantedVersion);
}

void TestVersionCheck::search_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("build");

    // The release stands two levels above the OS element and the build one level above: each
    // attribute is inherited on its own from the nearest element that has it.
    QTest::newRow("inherited release") << QByteArray(
        "<V Release=\"2.0.0\"><Vendor Name=\"zevod\" Build=\"7\"><OS Name=\"windows\" "
        "Version=\"10\"/></Vendor></V>") << "2.0.0" << "7";
    QTest::newRow("first match wins") << QByteArray(
        "<V><Vendor Name=\"zevod\"><OS Name=\"windows\" Version=\"10\" Release=\"1.0.0\" "
        "Build=\"1\"/><OS Name=\"windows\" Version=\"10\" Release=\"2.0.0\" Build=\"2\"/>"
        "</Vendor></V>") << "1.0.0" << "1";
    // The Vendor element is already closed when the OS element comes, yet its name still applies.
    // The vendor is carried along in document order, not taken from the enclosing elements.
    QTest::newRow("OS after a Vendor element") << QByteArray(
        "<V><Vendor Name=\"zevod\"/><OS Name=\"windows\" Version=\"10\" Release=\"3.0.0\" "
        "Build=\"3\"/></V>") << "3.0.0" << "3";
    // Names are compared with case, so this vendor does not match. Finding nothing is no error:
    // the search returns 0 and leaves both results empty.
    QTest::newRow("other vendor") << QByteArray(
        "<V><Vendor Name=\"Zevod\"><OS Name=\"windows\" Version=\"10\" Release=\"3.0.0\" "
        "Build=\"3\"/></Vendor></V>") << "" << "";
    // A match counts only once a build is known as well. The first OS element has the right name
    // and version but no build, so the search moves on to the second.
    QTest::newRow("match without build goes on") << QByteArray(
        "<V><Vendor Name=\"zevod\"><OS Name=\"windows\" Version=\"10\" Release=\"1.0.0\"/>"
        "<OS Name=\"windows\" Version=\"10\" Release=\"4.0.0\" Build=\"4\"/></Vendor></V>")
        << "4.0.0" << "4";
}

void TestVersionCheck::search()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, release);
    QFETCH(QString, build);
    QTemporaryDir dir;
    const QString path = dir.filePath("v.xml");
    QVERIFY(TestFiles::Write(path, xml));
    VersionTree tree;
    QCOMPARE(VersionFileParser(&tree).ParseFile(path), 0u);
    // Both start as x so that the rows expecting empty strings prove that Find() writes its
    // results even when nothing matches.
    QString foundRelease = "x", foundBuild = "x";
    QCOMPARE(tree.Find("zevod", "windows", "10", foundRelease, foundBuild), 0u);
    QCOMPARE(foundRelease, release);
    QCOMPARE(foundBuild, build);
}

// Nesting no version file has: refused before it is parsed, also far beyond what QDom's parser
// and tree take on the stack (30,000 levels, 210 KB: within a download's bound); and a file larger
// than a download may be.
void TestVersionCheck::deepFileRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("deep.xml");
    VersionTree tree;
    // 65 is the first depth beyond the limit; the accepted file of 64 levels below pins the other
    // side of it.
    for (const int depth : {65, 500, 30000}) {
        QVERIFY(TestFiles::Write(path, QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth)));
        QCOMPARE(VersionFileParser(&tree).ParseFile(path), VersionFileParser::NotLoaded);
    }
    // The tags add 7 bytes to a filling that is already as long as a download may be, so the file
    // is too large while its nesting is only one level.
    QVERIFY(TestFiles::Write(path, "<a>" + QByteArray(VersionFileDownload::MaxBodyBytes, ' ') + "</a>"));
    QCOMPARE(VersionFileParser(&tree).ParseFile(path), VersionFileParser::NotLoaded);
    QVERIFY(TestFiles::Write(path, QByteArray("<a>").repeated(64) + QByteArray("</a>").repeated(64)));
    QCOMPARE(VersionFileParser(&tree).ParseFile(path), 0u);
    QCOMPARE(VersionFileParser(&tree).ParseFile(dir.filePath("missing.xml")),
             VersionFileParser::FileNotFound);
}

void TestVersionCheck::newerRelease_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("build");
    QTest::addColumn<bool>("newer");
    // The running version is 1.10.3, build 230109. The packed releases are compared first and the
    // build decides only when they are equal, so equal numbers are not newer and build 230110 is.
    QTest::newRow("same") << "1.10.3" << "230109" << false;
    QTest::newRow("build one higher") << "1.10.3" << "230110" << true;
    QTest::newRow("1.10.4") << "1.10.4" << "1" << true;
    // Packs to 0x10963, below 0x10A03, so the large build number does not matter. The two rows
    // that follow pack to 0 and lose in the same way.
    QTest::newRow("1.9.99") << "1.9.99" << "999999" << false;
    QTest::newRow("1.10") << "1.10" << "999999" << false;
    QTest::newRow("1.10.3.1") << "1.10.3.1" << "999999" << false;
    QTest::newRow("1.256.0 packs below 1.10.3") << "1.256.0" << "999999" << false;
    QTest::newRow("leading zeros") << "01.010.003" << "230109" << false;
}

void TestVersionCheck::newerRelease()
{
    QFETCH(QString, release);
    QFETCH(QString, build);
    QFETCH(bool, newer);
    VersionServer server(VersionServer::Xml, VersionFile(release, build));
    VersionCheck::SetVersionFileUrl(server.Url());
    QString status;
    // The handler has to be set before the check runs: the dialog opens inside RunCheck(), which
    // does not return until it has been closed.
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        status = dialog->findChild<QLabel *>("statusValue_label")->text();
        dialog->close();
    });
    VersionCheck check;
    QCOMPARE(RunCheck(check, true), 0u);
    QCOMPARE(server.requests, 1);
    QCOMPARE(check.NewestRelease(), release);
    QCOMPARE(check.NewestBuild(), build);
    QCOMPARE(check.Newer(), newer);
    QCOMPARE(status, newer ? QStringLiteral("<font color='blue'>New version available.</font>")
                           : QStringLiteral("<font color='green'>Up to date.</font>"));
    AppPersistentSettings settings;
    // An interactive check remembers the release as announced only if it is newer, so an
    // up-to-date answer leaves no entry.
    QCOMPARE(settings.contains("Version/Reminder/FromVersion"), newer);
    // Closing the dialog restarts the reminder period.
    QCOMPARE(settings.value("Version/Reminder/Last").toString(),
             QStringLiteral("10 Mar 2024 - 12:00:00"));
}

void TestVersionCheck::reminder_data()
{
    QTest::addColumn<QVariant>("interval");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("due");
    const QDateTime base(QDate(2024, 3, 10), QTime(0, 30, 0));
    // Only 90 minutes have passed. The hourly reminder comes due at two full hours: the next row
    // has exactly 2:00:00 and is due, the one after has 1:59:59 and is not.
    QTest::newRow("hour: 23:00 then 00:30 next day")
        << QVariant(1u) << "09 Mar 2024 - 23:00:00" << base << false;
    QTest::newRow("hour: two hours later") << QVariant(1u) << "10 Mar 2024 - 10:00:00"
                                           << QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0))
                                           << true;
    QTest::newRow("hour: 1h59m59s later") << QVariant(1u) << "10 Mar 2024 - 10:00:01"
                                          << QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0))
                                          << false;
    // Days are counted by date, not by elapsed time: two seconds apart, but on different dates, is
    // one day.
    QTest::newRow("day: a second across midnight")
        << QVariant(2u) << "09 Mar 2024 - 23:59:59"
        << QDateTime(QDate(2024, 3, 10), QTime(0, 0, 1)) << true;
    // An invalid interval means that none is stored, and the weekly one then applies. 4 to 10
    // March is six dates apart. The next row counts seven from 3 March and is due, although only
    // six and a half days have passed.
    QTest::newRow("week: six days") << QVariant() << "04 Mar 2024 - 12:00:00" << base << false;
    QTest::newRow("week: seven days") << QVariant() << "03 Mar 2024 - 12:00:00" << base << true;
    // 2024 is a leap year, so 10 February to 10 March is 29 days. A month means 30 days here, not
    // the same day of the next month.
    QTest::newRow("month: 29 days") << QVariant(4u) << "10 Feb 2024 - 12:00:00" << base << false;
    QTest::newRow("month: 30 days") << QVariant(4u) << "09 Feb 2024 - 12:00:00" << base << true;
    QTest::newRow("always") << QVariant(0u) << "10 Mar 2024 - 00:30:00" << base << true;
    // A stored text that cannot be split into date and time counts as due. One that splits but
    // whose date cannot be read, as in the next row, does not.
    QTest::newRow("no separator") << QVariant(3u) << "10 Mar 2024 00:30:00" << base << true;
    QTest::newRow("unreadable date") << QVariant(3u) << "someday - 00:30:00" << base << false;
    QTest::newRow("never stored") << QVariant(3u) << "" << base << true;
}

void TestVersionCheck::reminder()
{
    QFETCH(QVariant, interval);
    QFETCH(QString, last);
    QFETCH(QDateTime, now);
    QFETCH(bool, due);
    {
        // The scope ends the settings object before VersionReminder opens its own, so the values
        // are written by then. An invalid interval and an empty time are left out, which is how a
        // row describes a setting that was never stored.
        AppPersistentSettings settings;
        if (interval.isValid())
            settings.setValue("Version/Reminder/Interval", interval);
        if (!last.isEmpty())
            settings.setValue("Version/Reminder/Last", last);
    }
    g_now = now;
    QCOMPARE(VersionReminder().IsReminderDue(), due);
    // Storing the time takes place whether or not the reminder was due. The C locale in the
    // comparison keeps month names in English, so the text can be read back under any system
    // language.
    VersionReminder().StoreReminderTime();
    AppPersistentSettings settings;
    QCOMPARE(settings.value("Version/Reminder/Last").toString(),
             QLocale::c().toString(now, "dd MMM yyyy - hh:mm:ss"));
}

void TestVersionCheck::quietCheckAnnouncedRelease()
{
    {
        AppPersistentSettings settings;
        // The same release and build as the server offers, and the last reminder is one day old
        // against the default week. Newer but already announced and not yet due: the check may
        // only log a line.
        settings.setValue("Version/Reminder/FromVersion", "1.11.0 Build 1");
        settings.setValue("Version/Reminder/Last", "09 Mar 2024 - 12:00:00");
    }
    VersionServer server(VersionServer::Xml, VersionFile("1.11.0", "1"));
    VersionCheck::SetVersionFileUrl(server.Url());
    QList<QPair<QString, quint32>> lines;
    VersionCheck check;
    // Log is overloaded, so the signature has to be spelled out. The last argument asks for a
    // message box, which a quiet check must not do.
    connect(&check, qOverload<const QString &, quint32, bool>(&VersionCheck::Log), this,
            [&](const QString &text, quint32 type, bool box) {
                QVERIFY(!box);
                lines.append({text, type});
            });
    QCOMPARE(RunCheck(check, false), 0u);
    QVERIFY(check.Newer());
    QVERIFY(!check.Announce());
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).first,
             QStringLiteral("New VELDRIX Dashboard version 1.11.0 (Build 1) available for download."));
    QCOMPARE(lines.at(0).second, 1u);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestVersionCheck::quietCheckNewRelease()
{
    {
        AppPersistentSettings settings;
        // Same release number as the server's, but build 1 against its build 2. The build is part
        // of what counts as announced, so the dialog opens although the reminder is not due for
        // another six days.
        settings.setValue("Version/Reminder/FromVersion", "1.11.0 Build 1");
        settings.setValue("Version/Reminder/Last", "09 Mar 2024 - 12:00:00");
    }
    VersionServer server(VersionServer::Xml, VersionFile("1.11.0", "2"));
    VersionCheck::SetVersionFileUrl(server.Url());
    bool shown = false;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        shown = true;
        dialog->close();
    });
    VersionCheck check;
    QCOMPARE(RunCheck(check, false), 0u);
    QVERIFY(check.Announce());
    QVERIFY(shown);
    AppPersistentSettings settings;
    QCOMPARE(settings.value("Version/Reminder/FromVersion").toString(),
             QStringLiteral("1.11.0 Build 2"));
}

void TestVersionCheck::failures_data()
{
    QTest::addColumn<int>("mode"); // -1: refused connection
    QTest::addColumn<uint>("status");
    QTest::newRow("refused") << -1 << uint(VersionFileParser::NotLoaded);
    QTest::newRow("empty body") << int(VersionServer::EmptyBody) << uint(VersionFileParser::NotLoaded);
    QTest::newRow("404") << int(VersionServer::NotFound) << uint(VersionFileParser::NotLoaded);
    QTest::newRow("closed at once") << int(VersionServer::CloseAtOnce)
                                    << uint(VersionFileParser::NotLoaded);
    // The file is fetched and parsed without error, hence status 0, but holds no entry for this
    // vendor. The user is still told that nothing could be retrieved, so the status alone does not
    // say whether a newest version is known.
    QTest::newRow("no match") << int(VersionServer::Xml) << 0u;
}

void TestVersionCheck::failures()
{
    QFETCH(int, mode);
    QFETCH(uint, status);
    QScopedPointer<VersionServer> server;
    if (mode >= 0) {
        server.reset(new VersionServer(VersionServer::Mode(mode), "<V><Vendor Name=\"none\"/></V>"));
        VersionCheck::SetVersionFileUrl(server->Url());
    } else {
        VersionCheck::SetVersionFileUrl(ClosedPort());
    }
    // Quiet: nothing at all.
    {
        // The quiet check and its counter live in their own scope, so the interactive check below
        // starts from a fresh object and asks the same address again.
        VersionCheck check;
        int logged = 0;
        connect(&check, qOverload<const QString &, quint32, bool>(&VersionCheck::Log), this,
                [&] { ++logged; });
        QCOMPARE(RunCheck(check, false), quint32(status));
        QCOMPARE(logged, 0);
        QVERIFY(!QApplication::activeModalWidget());
    }
    // Interactive: the dialog cannot name a newest version.
    QString status_, newest;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        status_ = dialog->findChild<QLabel *>("statusValue_label")->text();
        newest = dialog->findChild<QLabel *>("newVersionValue_label")->text();
        dialog->close();
    });
    VersionCheck check;
    QCOMPARE(RunCheck(check, true), quint32(status));
    QCOMPARE(status_, QStringLiteral("<font color='red'>Unable to retrieve version information.</font>"));
    QCOMPARE(newest, QStringLiteral("???"));
}

void TestVersionCheck::theCheckNeverHoldsTheWindowUp()
{
    VersionServer server(VersionServer::Silent);
    VersionCheck::SetVersionFileUrl(server.Url());
    // Short enough for both checks of this test to run into their time-out well within the waiting
    // limit.
    VersionCheck::SetDownloadTimeout(300);
    // The window is given a pointer to the arguments. Declared before the window, they are
    // destroyed after it.
    const AppArguments noArguments({"VeldrixDashboard"});
    MainWindow window;
    window.SetCommandLine(&noArguments);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), Waits::ReplyMs);
    // The window's own check a second after start-up asks the server too: let it end first.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests, 1, Waits::ReplyMs);
    QTRY_VERIFY_WITH_TIMEOUT(window.VersionChecks().isEmpty(), Waits::ReplyMs);

    // The check returns at once, its download still waiting for the server, and ends at its
    // time-out without a word.
    window.CheckNewSwVersion(false);
    // Looked at before any event runs: the call has come back while its check is still listed and
    // going. The list is empty again once the check has ended.
    QCOMPARE(window.VersionChecks().size(), 1);
    QVERIFY(window.VersionChecks().first()->IsGoing());
    QTRY_COMPARE_WITH_TIMEOUT(server.requests, 2, Waits::ReplyMs);
    QTRY_VERIFY_WITH_TIMEOUT(window.VersionChecks().isEmpty(), Waits::ReplyMs);
    QVERIFY(!window.Log()->TextView()->toPlainText().contains("Warning"));
    QVERIFY(window.close());
}

void TestVersionCheck::aCancelledCheckEndsItsDownload()
{
    // A cancel (the window's end) lets the server go at once, long before the download's time-out,
    // and the check says nothing.
    VersionServer server(VersionServer::Silent);
    VersionCheck::SetVersionFileUrl(server.Url());
    // Ten times the limit waited for below, so the connection cannot close through the time-out
    // within that limit. If it closes, the cancel did it.
    VersionCheck::SetDownloadTimeout(10 * Waits::ReplyMs);
    VersionCheck check;
    QSignalSpy finished(&check, &VersionCheck::Finished);
    QSignalSpy logged(&check, qOverload<const QString &, quint32, bool>(&VersionCheck::Log));
    check.Start(true);
    // The cancel has to hit a download that is really connected. Before that, open would be 0
    // anyway and the wait after the cancel would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests, 1, Waits::ReplyMs);
    QTRY_COMPARE_WITH_TIMEOUT(server.open, 1, Waits::ReplyMs);
    check.Cancel();
    QVERIFY(!check.IsGoing());
    QVERIFY(QTest::qWaitFor([&server] { return server.open == 0; }, Waits::ReplyMs));
    QCOMPARE(finished.size(), 0);
    QCOMPARE(logged.size(), 0);
    QVERIFY(ModalDialogs::VisibleDialogs().isEmpty());
}

void TestVersionCheck::noDialogWhereItMayNotOpen_data()
{
    QTest::addColumn<bool>("unattended"); // else: the dialogs switched off
    QTest::addColumn<bool>("interactive");
    QTest::newRow("nobody sees: a new release") << true << false;
    QTest::newRow("nobody sees: asked for") << true << true;
    QTest::newRow("dialogs switched off: a new release") << false << false;
}

void TestVersionCheck::noDialogWhereItMayNotOpen()
{
    // The dialog's content goes where a box's goes there, and the reminder period does not restart.
    QFETCH(bool, unattended);
    QFETCH(bool, interactive);
    VersionServer server(VersionServer::Xml, VersionFile("1.11.0", "5"));
    VersionCheck::SetVersionFileUrl(server.Url());
    QStringList said;
    // The two ways a box's text can go: Unanswered carries title and text where nobody sees,
    // MessageChannel the text alone where dialogs are switched off. Both append to the same list,
    // so the comparison below also catches text that is said twice or on the wrong way.
    const QMetaObject::Connection unanswered =
        connect(VelMsgBox::instance(), &VelMsgBox::Unanswered, this,
                [&said](QWidget *, const QString &title, const QString &text, VelMsgBox::Kind, QMessageBox::StandardButton) {
                    said.append(title + ": " + text);
                });
    const QMetaObject::Connection channel = connect(VelMsgBox::instance(), &VelMsgBox::MessageChannel, this,
                                                    [&said](const QString &text) { said.append(text); });
    // The switches are shared by the whole process, and a failing comparison returns from the test
    // at once. The guard restores them on every way out and cuts the connections before the list
    // they refer to is gone.
    const auto restore = qScopeGuard([&] {
        disconnect(unanswered);
        disconnect(channel);
        VelMsgBox::SetUnattended(false);
        VelMsgBox::SetShowDialogs(true);
    });
    if (unattended)
        VelMsgBox::SetUnattended(true);
    else
        VelMsgBox::SetShowDialogs(false);

    DialogCloser closer;
    VersionCheck check;
    QCOMPARE(RunCheck(check, interactive), 0u);
    QCOMPARE(closer.closed, 0);
    QCOMPARE(said, QStringList{unattended ? "Software Updates: " + kNewerSummary : kNewerSummary});
    QVERIFY(!AppPersistentSettings().contains("Version/Reminder/Last"));
    // The release counts as announced all the same: the next quiet check logs its line.
    QCOMPARE(AppPersistentSettings().value("Version/Reminder/FromVersion").toString(), QStringLiteral("1.11.0 Build 5"));
}

void TestVersionCheck::aScriptEndsWhileTheServerIsSilent_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("code");
    // The script must end the program with its own code: the one given to exit, or 0 when it
    // simply runs out of lines.
    QTest::newRow("exit") << QStringList{"-ui_mode", "shell"} << "exit 5\n" << 5;
    QTest::newRow("the script's end") << QStringList{"-ui_mode", "shell"} << "puts done\n" << 0;
    QTest::newRow("gui mode: exit") << QStringList{"-ui_mode", "gui"} << "exit 4\n" << 4;
}

void TestVersionCheck::aScriptEndsWhileTheServerIsSilent()
{
    // Where nobody sees, the script waits until the program's version check has asked the server,
    // which never answers; the script's end ends the program then, long before the check's own
    // time-out.
    QFETCH(QStringList, mode);
    QFETCH(QString, end);
    VersionServer server(VersionServer::Silent);
    QTemporaryDir folder;
    const QString asked = folder.filePath("asked");
    const QString script = folder.filePath("x.tcl");
    // The script polls every 20 ms for the marker file, then runs the ending of the row. It tests
    // only that the file exists, so an empty one is enough.
    QVERIFY(TestFiles::Write(script, QStringLiteral("while {![file exists {%1}]} { after 20 }\n%2").arg(asked, end).toUtf8()));
    const QProcessEnvironment environment = ProgramEnvironment(folder, server.Url());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, mode + QStringList{"-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    // Also stops waiting if the program has already ended, so an early failure is reported with
    // the program's output and not as a bare time-out.
    QVERIFY(QTest::qWaitFor([&] { return server.requests == 1 || program.state() == QProcess::NotRunning; },
                            Waits::ReplyMs));
    QVERIFY(TestFiles::Write(asked, ""));
    // Started when the script is released, not with the program, so start-up time does not count.
    // The time-out set through VersionCheck in this process does not reach the program, which is
    // why its default is the measure at the end.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, Waits::ReplyMs));
    const QString said = QString::fromUtf8(program.readAllStandardOutput() + program.readAllStandardError());
    QVERIFY2(server.requests == 1, qPrintable(said));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QTEST(program.exitCode(), "code");
    // Well within the time-out, which the check would otherwise have waited for.
    QVERIFY2(clock.elapsed() < VersionFileDownload::DefaultTimeoutMs * 4 / 5, qPrintable(QString::number(clock.elapsed())));
}

void TestVersionCheck::aNewerReleaseWhereNobodySees()
{
    // The program's quiet check finds a new release where nobody sees: no dialog waits for an
    // answer, its content is said on the standard error (the standard output is the script's
    // own), and the script goes on to its end.
    VersionServer server(VersionServer::Xml, VersionFile("1.11.0", "5"));
    QTemporaryDir folder;
    const QString seen = folder.filePath("seen");
    const QString script = folder.filePath("x.tcl");
    // The script is held back until the test has seen the message. Exit code 3 then shows that it
    // went on after the check had spoken.
    QVERIFY(TestFiles::Write(script, QStringLiteral("while {![file exists {%1}]} { after 20 }\nexit 3\n").arg(seen).toUtf8()));
    const QProcessEnvironment environment = ProgramEnvironment(folder, server.Url());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(kProgram, {"-ui_mode", "shell", "-source", script});
    QVERIFY2(program.waitForStarted(Waits::ReplyMs), qPrintable(program.errorString()));
    QString out;
    QString err;
    // Output arrives in pieces, so each read is added to what came before. The streams are kept
    // apart because the test is about which of them carries the message.
    const auto read = [&] {
        out += QString::fromUtf8(program.readAllStandardOutput());
        err += QString::fromUtf8(program.readAllStandardError());
    };
    const bool told = QTest::qWaitFor(
        [&] {
            read();
            return (out + err).contains(kNewerSummary) || program.state() == QProcess::NotRunning;
        },
        Waits::ReplyMs);
    QVERIFY2(told && err.contains("Software Updates: " + kNewerSummary + "\n"), qPrintable(out + err));
    QVERIFY(TestFiles::Write(seen, ""));
    QVERIFY(program.waitForFinished(Waits::ReplyMs));
    // Fetches what was written between the last look and the program's end, so that a second
    // message on either stream would still be noticed.
    read();
    QCOMPARE(program.exitCode(), 3);
    QCOMPARE(err.count("Software Updates"), 1);
    QVERIFY2(!out.contains("Software Updates"), qPrintable(out));
}

void TestVersionCheck::dialogShowsVersions()
{
    {
        AppPersistentSettings settings;
        // The stored interval is also the index in the dialog's combo box: 2 has to be
        // preselected, and choosing index 4 has to be stored as interval 4.
        settings.setValue("Version/Reminder/Interval", 2u);
    }
    VersionServer server(VersionServer::Xml, VersionFile("1.11.0", "5"));
    VersionCheck::SetVersionFileUrl(server.Url());
    QString current, newest;
    int reminderIndex = -1;
    ModalDialogs::WhenModal([&](QWidget *dialog) {
        current = dialog->findChild<QLabel *>("currentVersionValue_label")->text();
        newest = dialog->findChild<QLabel *>("newVersionValue_label")->text();
        auto *combo = dialog->findChild<QComboBox *>("reminder_comboBox");
        reminderIndex = combo->currentIndex();
        combo->setCurrentIndex(4);
        // The link is a label, so a real mouse click is sent to it. The address goes to the
        // recorder set in initTestCase(). The close button comes last because it ends the dialog.
        QTest::mouseClick(dialog->findChild<QWidget *>("downloadLink_label"), Qt::LeftButton);
        dialog->findChild<QPushButton *>("close_pushButton")->click();
    });
    VersionCheck check;
    RunCheck(check, true);
    QCOMPARE(current, QStringLiteral("1.10.3 (Build 230109)"));
    QCOMPARE(newest, QStringLiteral("1.11.0 (Build 5)"));
    QCOMPARE(reminderIndex, 2);
    QCOMPARE(VersionReminder().ReminderInterval(), 4u);
    QCOMPARE(m_urls.urls, QList<QUrl>{QUrl("https://www.veldrix.example/dashboard/download")});
}

// Supplies main() with a QApplication, which the windows and dialogs need. The generated file is
// included after it because classes with Q_OBJECT are defined in this source file and not in a
// header.
QTEST_MAIN(TestVersionCheck)
#include "tst_VersionCheck.moc"
