// The probe table shared between running instances: refresh, claim and release, a full table,
// and several processes (one killed in the middle of a refresh).

#include "probe/usb/DevicesSharedMemory.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QSystemSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <memory>
#include <vector>
#include <cstdio>
#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

constexpr int WaitMs = Waits::ReplyMs;

// Parameters a probe would give: texts and numbers derived from its port.
bool FakeParameters(qint32 port, DeviceInfo *info)
{
    info->Serial = QString("SN-%1").arg(port);
    info->Name = QString("P%1").arg(port);
    info->NrOfLanes = 4;
    info->MaxLineRate = 12500 + port;
    return true;
}

QString UniqueKey()
{
    static int counter = 0;
    return QString("VeldrixTableTest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// The other instance: "<key> claim <port>" lists ports 3 and 5 and claims one; "<key> hang"
// blocks inside a refresh (in the parameter read); "<key> count" prints the number of entries;
// "<key> open" prints "ready", opens the table when a line comes in and prints "table" or "none";
// "<key> cycle <n>" does the same n times over, letting go each time, and prints how often it
// found no table; "<key> refresh-as <uid> <gid>" refreshes the table (ports 3 and 5) as that user
// and prints each port with the process that holds it ("3:0 5:1234").
// Each prints a line once it is there and then waits for its input to close.
int RunChild(const QStringList &args)
{
    const QString key = args.value(2);
    const QString mode = args.value(3);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    if (mode == "open" || mode == "cycle") {
        std::printf("ready\n");
        std::fflush(stdout);
        in.readLine();
        if (mode == "cycle") {
            const int cycles = args.value(4).toInt();
            int missed = 0;
            for (int i = 0; i < cycles; ++i)
                missed += DevicesSharedMemory(key, key + "_sem").IsAvailable() ? 0 : 1;
            std::printf("%d of %d without a table\n", missed, cycles);
        } else {
            DevicesSharedMemory table(key, key + "_sem");
            std::printf("%s\n", table.IsAvailable() ? "table" : "none");
        }
        std::fflush(stdout);
        in.readLine();
        return 0;
    }
    DevicesSharedMemory table(key, key + "_sem");
    if (mode == "claim") {
        table.SetParameterReader(FakeParameters);
        table.Refresh({{0x0502, 3}, {0x0502, 5}});
        table.Claim(args.value(4).toInt());
        std::printf("ready\n");
    } else if (mode == "hang") {
        table.SetParameterReader([&in](qint32, DeviceInfo *) {
            std::printf("refreshing\n");
            std::fflush(stdout);
            in.readLine();
            return false;
        });
        table.Refresh({{0x0502, 8}});
    } else if (mode == "count") {
        std::printf("%d\n", int(table.Entries().size()));
    } else if (mode == "refresh-as") {
        // A program another user started: attached to the table as its user may be, it refreshes
        // the table under that user and says who holds each probe.
        const uid_t uid = uid_t(args.value(4).toUInt());
        const gid_t gid = gid_t(args.value(5).toUInt());
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::getuid() != uid) {
            std::printf("not user %u\n", unsigned(uid));
        } else {
            table.SetParameterReader(FakeParameters);
            table.Refresh({{0x0502, 3}, {0x0502, 5}});
            QStringList holders;
            for (const DeviceInfo &entry : table.Entries())
                holders << QString("%1:%2").arg(entry.DeviceId).arg(entry.InUse ? entry.OwnerPid : 0);
            std::printf("%s\n", qPrintable(holders.join(' ')));
        }
    }
    std::fflush(stdout);
    in.readLine();
    return 0;
}

// What a killed program leaves under the key: a segment of 8 bytes that nobody is attached to,
// made as Qt makes one (its key file and the System V key derived from it). Its id, or -1. The
// System V key comes from the key file's inode, so it may be taken by an unrelated segment of
// another program: the key file is then made anew on another inode (the taken ones kept busy
// until a free key is found).
int LeaveSegment(const QString &key)
{
    const QString keyFile = QSharedMemory(key).nativeKey();
    QStringList taken;
    int id = -1;
    for (int attempt = 0; attempt < 8 && id == -1; ++attempt) {
        QFile file(keyFile);
        if (!file.open(QIODevice::WriteOnly))
            break;
        file.close();
        const key_t unixKey = ftok(QFile::encodeName(keyFile).constData(), 'Q');
        if (unixKey == -1)
            break;
        id = shmget(unixKey, 8, IPC_CREAT | IPC_EXCL | 0600);
        if (id == -1 && errno == EEXIST && QFile::rename(keyFile, keyFile + QString(".taken%1").arg(attempt)))
            taken << keyFile + QString(".taken%1").arg(attempt);
        else if (id == -1)
            break;
    }
    for (const QString &file : qAsConst(taken))
        QFile::remove(file);
    return id;
}

class Child
{
public:
    Child(const QString &key, const QStringList &args)
    {
        // What goes wrong in it shows in the suite's output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), QStringList{"--child", key} + args);
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(WaitMs))
                m_process.kill();
            m_process.waitForFinished(WaitMs);
        }
    }
    QString Line()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(WaitMs))
                return QString();
        }
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    qint64 Pid() const { return m_process.processId(); }
    void Write(const QByteArray &bytes) { m_process.write(bytes); m_process.waitForBytesWritten(WaitMs); }
    // Closes its input; whether it then ended.
    bool End()
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(WaitMs) && m_process.exitCode() == 0;
    }
    void Kill()
    {
        m_process.kill();
        m_process.waitForFinished(WaitMs);
    }

private:
    QProcess m_process;
};

} // namespace

class SharedTableTest : public QObject
{
    Q_OBJECT

private slots:
    void refreshFollowsTheBus()
    {
        const QString key = UniqueKey();
        DevicesSharedMemory table(key, key + "_sem");
        QVERIFY(table.IsAvailable());
        int reads = 0;
        table.SetParameterReader([&reads](qint32 port, DeviceInfo *info) {
            ++reads;
            return FakeParameters(port, info);
        });

        table.Refresh({{0x0502, 3}, {0x0502, 5}});
        QList<DeviceInfo> entries = table.Entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).DeviceId, 3);
        QCOMPARE(entries.at(1).DeviceId, 5);
        QCOMPARE(entries.at(1).Serial, QString("SN-5"));
        QCOMPARE(entries.at(1).Name, QString("P5"));
        QCOMPARE(int(entries.at(1).NrOfLanes), 4);
        QCOMPARE(entries.at(1).MaxLineRate, 12505);
        QVERIFY(entries.at(1).MultiDevice);
        QVERIFY(!entries.at(1).InUse);
        QCOMPARE(reads, 2);

        table.Refresh({{0x0502, 3}, {0x0502, 5}});
        QCOMPARE(table.Entries(), entries);
        QCOMPARE(reads, 2);

        table.Refresh({{0x0502, 5}});
        QCOMPARE(table.Entries(), QList<DeviceInfo>{entries.at(1)});

        // A single-device probe is listed without its parameters being read.
        table.Refresh({{0x0502, 5}, {0x0501, 9}});
        entries = table.Entries();
        QCOMPARE(entries.size(), 2);
        QVERIFY(!entries.at(1).MultiDevice);
        QVERIFY(entries.at(1).Serial.isEmpty());
        QCOMPARE(reads, 2);

        QVERIFY(table.Claim(9));
        QVERIFY(table.Entries().at(1).InUse);
        QCOMPARE(table.Entries().at(1).OwnerPid, QCoreApplication::applicationPid());
        QVERIFY(!table.Claim(4));
        table.Release(4);
        table.Release(9);
        QVERIFY(!table.Entries().at(1).InUse);
        QCOMPARE(table.Entries().at(1).OwnerPid, 0);

        table.Refresh({});
        QVERIFY(table.Entries().isEmpty());
    }

    // A smaller segment under the table's key (its key file's inode gave another program's key):
    // one nobody holds is replaced by the table; one a running program holds is left alone.
    void otherSegmentUnderTheKey_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("left by a killed program") << false;
        QTest::newRow("held by a running program") << true;
    }

    void otherSegmentUnderTheKey()
    {
        QFETCH(bool, held);
        const QString key = UniqueKey();
        QSharedMemory running(key);
        int leftOver = -1;
        if (held) {
            QVERIFY(running.create(8));
            std::memset(running.data(), 0x5A, 8);
        } else {
            leftOver = LeaveSegment(key);
            QVERIFY(leftOver != -1);
        }

        {
            DevicesSharedMemory table(key, key + "_sem");
            table.SetParameterReader(FakeParameters);
            table.Refresh({{0x0502, 3}});
            QCOMPARE(table.Entries().size(), held ? 0 : 1);
        }
        if (held) {
            QCOMPARE(static_cast<const char *>(running.constData())[7], char(0x5A));
        } else {
            shmid_ds status;
            QVERIFY2(shmctl(leftOver, IPC_STAT, &status) == -1, "the left-over segment is removed");
        }
    }

    // Texts that fill their fields carry no terminating zero; longer ones are cut.
    void fullWidthTexts()
    {
        const QString key = UniqueKey();
        DevicesSharedMemory table(key, key + "_sem");
        table.SetParameterReader([](qint32, DeviceInfo *info) {
            info->Serial = "0123456789ABCDEFXYZ";
            info->Name = "NAME5678+";
            return true;
        });
        table.Refresh({{0x0502, 1}, {0x0502, 2}});
        const QList<DeviceInfo> entries = table.Entries();
        QCOMPARE(entries.at(0).Serial, QString("0123456789ABCDEF"));
        QCOMPARE(entries.at(0).Name, QString("NAME5678"));
        QCOMPARE(entries.at(1).DeviceId, 2);
    }

    // 128 entries is the most: one more device is not listed (one warning), and removals and
    // additions never run past the last entry.
    void fullTable()
    {
        const QString key = UniqueKey();
        DevicesSharedMemory table(key, key + "_sem");
        QSignalSpy warnings(&table, &DevicesSharedMemory::Log);
        QList<ProbeUsbDevice> devices;
        for (quint32 port = 100; port < 229; ++port)
            devices.append({0x0501, port});
        table.Refresh(devices);
        QCOMPARE(table.Entries().size(), 128);
        QCOMPARE(table.Entries().last().DeviceId, 227);
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.at(0).at(1).toUInt(), 1u);

        // The first goes (the one left out is still not listed: additions come before removals),
        // and the next refresh lists the one left out in the last place.
        devices.removeFirst();
        table.Refresh(devices);
        QList<DeviceInfo> entries = table.Entries();
        QCOMPARE(entries.size(), 127);
        QCOMPARE(entries.first().DeviceId, 101);
        QCOMPARE(warnings.size(), 2);
        table.Refresh(devices);
        entries = table.Entries();
        QCOMPARE(entries.size(), 128);
        QCOMPARE(entries.last().DeviceId, 228);
        QCOMPARE(warnings.size(), 2);

        // The last entry goes with the full table.
        devices.removeLast();
        table.Refresh(devices);
        entries = table.Entries();
        QCOMPARE(entries.size(), 127);
        QCOMPARE(entries.last().DeviceId, 227);
        table.Refresh({});
        QVERIFY(table.Entries().isEmpty());
    }

    // A system semaphore under the names the table is given, left at nought (by a program killed
    // long ago whose key file had the same inode, or an unrelated one): a refresh in another
    // program goes on, and this program sees what it listed and claimed.
    void aSemaphoreLeftAtNoughtHoldsNothingUp()
    {
        const QString key = UniqueKey();
        QSystemSemaphore leftOver(key + "_sem", 0, QSystemSemaphore::Create);
        QCOMPARE(leftOver.error(), QSystemSemaphore::NoError);
        Child child(key, {"claim", "5"});
        QCOMPARE(child.Line(), QString("ready"));
        DevicesSharedMemory table(key, key + "_sem");
        const QList<DeviceInfo> entries = table.Entries();
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.at(1).InUse);
        QCOMPARE(entries.at(1).OwnerPid, child.Pid());
        QVERIFY(child.End());
    }

    void programsStartingTogether_data()
    {
        QTest::addColumn<bool>("leftOver");
        QTest::newRow("a smaller segment left under the key") << true;
        QTest::newRow("nothing under the key") << false;
    }

    // Two programs that open the table at the same moment both get it, also when one of them
    // replaces a segment left under the key while the other looks at it. Each round starts both,
    // lets them open together once both are up, and ends both.
    void programsStartingTogether()
    {
        QFETCH(bool, leftOver);
        const QString key = UniqueKey();
        const int rounds = 100;
        QStringList failures;
        for (int round = 0; round < rounds; ++round) {
            if (leftOver)
                QVERIFY(LeaveSegment(key) != -1);
            Child a(key, {"open"});
            Child b(key, {"open"});
            QCOMPARE(a.Line(), QString("ready"));
            QCOMPARE(b.Line(), QString("ready"));
            a.Write("go\n");
            b.Write("go\n");
            const QString first = a.Line();
            const QString second = b.Line();
            if (first != "table" || second != "table")
                failures << QString("round %1: %2 and %3").arg(round).arg(first, second);
            QVERIFY(a.End());
            QVERIFY(b.End());
            // The last one to end took the table away, key file and all.
            QVERIFY(!QFile::exists(QSharedMemory(key).nativeKey()));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(QString("%1 of %2 rounds: ").arg(failures.size()).arg(rounds) +
                                                failures.join("; ")));
    }

    // Programs opening the table and letting it go over and over at the same time: whichever lets
    // go last removes the segment (and the one that made the segment's own lock removes that), and
    // the others, opening just then, still get a table.
    void programsOpeningAndEndingTogether()
    {
        const QString key = UniqueKey();
        const QString cycles = "500";
        std::vector<std::unique_ptr<Child>> programs;
        for (int i = 0; i < 4; ++i)
            programs.push_back(std::make_unique<Child>(key, QStringList{"cycle", cycles}));
        for (const auto &program : programs)
            QCOMPARE(program->Line(), QString("ready"));
        for (const auto &program : programs)
            program->Write("go\n");
        for (const auto &program : programs)
            QCOMPARE(program->Line(), QString("0 of %1 without a table").arg(cycles));
    }

    void otherInstanceClaim()
    {
        const QString key = UniqueKey();
        Child a(key, {"claim", "5"});
        QCOMPARE(a.Line(), QString("ready"));
        DevicesSharedMemory table(key, key + "_sem");
        const QList<DeviceInfo> entries = table.Entries();
        QCOMPARE(entries.size(), 2);
        QVERIFY(!entries.at(0).InUse);
        QVERIFY(entries.at(1).InUse);
        QCOMPARE(entries.at(1).OwnerPid, a.Pid());
        QCOMPARE(entries.at(1).Serial, QString("SN-5"));
    }

    // A probe claimed by a program that another user started stays claimed when a program of
    // another user refreshes the table: that program may not signal the owner (kill gives EPERM),
    // which runs all the same. Were the probe counted free, two programs would take it. The
    // suites run as root: the other program drops to the user "nobody" after it has attached.
    void aClaimOfAnotherUsersProgramStays()
    {
        if (::geteuid() != 0)
            QSKIP("a program of another user is started from root only");
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody && nobody->pw_uid != 0);
        const QString key = UniqueKey();
        DevicesSharedMemory table(key, key + "_sem");
        table.SetParameterReader(FakeParameters);
        table.Refresh({{0x0502, 3}, {0x0502, 5}});
        QVERIFY(table.Claim(5));
        const qint64 self = QCoreApplication::applicationPid();

        Child other(key, {"refresh-as", QString::number(nobody->pw_uid), QString::number(nobody->pw_gid)});
        QCOMPARE(other.Line(), QString("3:0 5:%1").arg(self));
        QVERIFY(other.End());
        const QList<DeviceInfo> entries = table.Entries();
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.at(1).InUse);
        QCOMPARE(entries.at(1).OwnerPid, self);
    }

    // What a program that claimed port 3 leaves when it ends, as the program opening the table next
    // finds it (and lists it after its first refresh, as the connection dialog does). The table
    // stays with the programs still running, a second one's claim on port 5 included; the ended
    // program's probe is free, whether it let go or crashed: at once when it was the last program,
    // at the next refresh while another runs.
    void whatAnEndedProgramLeaves_data()
    {
        QTest::addColumn<bool>("crashed");   // else it ends as a program does, letting go of the table
        QTest::addColumn<bool>("otherRuns"); // a second program holds port 5 throughout
        QTest::newRow("ends while another runs") << false << true;
        QTest::newRow("crashes while another runs") << true << true;
        QTest::newRow("ends, the last one") << false << false;
        QTest::newRow("crashes, the last one") << true << false;
    }

    void whatAnEndedProgramLeaves()
    {
        QFETCH(bool, crashed);
        QFETCH(bool, otherRuns);
        const QString key = UniqueKey();
        std::unique_ptr<Child> other;
        if (otherRuns) {
            other = std::make_unique<Child>(key, QStringList{"claim", "5"});
            QCOMPARE(other->Line(), QString("ready"));
        }
        {
            Child ending(key, {"claim", "3"});
            QCOMPARE(ending.Line(), QString("ready"));
            if (crashed)
                ending.Kill();
            else
                QVERIFY(ending.End());
        }

        DevicesSharedMemory table(key, key + "_sem");
        const auto claimOf5 = [&](const QList<DeviceInfo> &entries) {
            for (const DeviceInfo &entry : entries)
                if (entry.DeviceId == 5)
                    return entry.InUse ? entry.OwnerPid : qint64(0);
            return qint64(-1);
        };
        QList<DeviceInfo> entries = table.Entries();
        if (otherRuns) {
            QCOMPARE(entries.size(), 2);
            QCOMPARE(claimOf5(entries), other->Pid());
        } else {
            QCOMPARE(entries.size(), 0);
        }

        table.SetParameterReader(FakeParameters);
        table.Refresh({{0x0502, 3}, {0x0502, 5}});
        entries = table.Entries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).DeviceId, 3);
        QVERIFY(!entries.at(0).InUse);
        QCOMPARE(entries.at(0).OwnerPid, 0);
        QCOMPARE(claimOf5(entries), otherRuns ? other->Pid() : qint64(0));
    }

    // An instance killed in the middle of a refresh does not block the others, and once every
    // instance has ended, the next one starts from an empty table.
    void killedDuringRefresh()
    {
        const QString key = UniqueKey();
        {
            Child a(key, {"hang"});
            QCOMPARE(a.Line(), QString("refreshing"));
            a.Kill();

            DevicesSharedMemory table(key, key + "_sem");
            std::atomic<bool> done{false};
            std::unique_ptr<QThread> refresh(QThread::create([&] {
                table.Refresh({{0x0501, 1}});
                done = true;
            }));
            refresh->start();
            QVERIFY(refresh->wait(WaitMs));
            QVERIFY(done);
            QCOMPARE(table.Entries().size(), 1);

            Child b(key, {"count"});
            QCOMPARE(b.Line(), QString("1"));
            b.Kill();
        }
        Child c(key, {"count"});
        QCOMPARE(c.Line(), QString("0"));
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == "--child")
        return RunChild(args);
    SharedTableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SharedTable.moc"
