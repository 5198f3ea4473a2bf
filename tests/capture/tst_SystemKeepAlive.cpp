/*
 * Checks a keep-alive that a text file switches on and that then writes register 15 of a simulated
 * probe at a fixed period. Each test writes its own settings file into a temporary folder, builds
 * the object on that path and looks at its state. The two tests with a link also read the register
 * back over the same connection, which puts the read behind the writes still under way.
 */
#include "../probe/SimLink.h"
#include "ProbeRegisterLog.h"
#include "capture/SystemKeepAlive.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSystemKeepAlive : public QObject
{
    Q_OBJECT

private slots:
    void switchLines_data();
    void switchLines();
    void heartbeatOnRegister15();
    void disabledNeverWrites();

private:
    static QString Ini(QTemporaryDir &dir, const QByteArray &text)
    {
        const QString path = dir.filePath("DbgCfg.ini");
        QFile f(path);
        // A null array leaves the file missing, as the "no file" row needs; an empty but non-null
        // one would create an empty file.
        if (!text.isNull() && f.open(QIODevice::WriteOnly))
            f.write(text);
        return path;
    }
    static quint16 Reg15(SimLink &link)
    {
        // No check here accepts 0xFFFF, so a read that stores nothing fails the test.
        quint16 v = 0xFFFF;
        link.mmr->Read(15, &v); // after every earlier write of the connection
        return v;
    }
};

void TestSystemKeepAlive::switchLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("on") << QByteArray("KeepAlive = true\n") << true;
    // Without the equals sign the line does not switch anything on.
    QTest::newRow("two parts") << QByteArray("KeepAlive true\n") << false;
    QTest::newRow("last line wins") << QByteArray("KeepAlive = true\r\nKeepAlive = false\n") << false;
    // The leading "#" does not disable the line, because the setting is found inside it.
    QTest::newRow("contained") << QByteArray("#KeepAlive = true\n") << true;
    QTest::newRow("case") << QByteArray("KeepAlive = True\n") << false;
}

void TestSystemKeepAlive::switchLines()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, enabled);
    QTemporaryDir dir;
    // Only the parsing is under test, so no register access is passed.
    SystemKeepAlive k(nullptr, Ini(dir, text));
    QCOMPARE(k.Enabled(), enabled);
}

void TestSystemKeepAlive::heartbeatOnRegister15()
{
    QTemporaryDir dir;
    SimLink link;
    QCOMPARE(link.Open(), 0);
    QCOMPARE(link.mmr->Write(15, 0x00F0), 0u);
    QCOMPARE(Reg15(link), quint16(0x00F0));
    ProbeRegisterLog log;
    // Installed after the read above has flushed the starting value, which therefore stays out of
    // the log.
    log.Install(link.probe, SystemKeepAlive::Register, SystemKeepAlive::Register);
    SystemKeepAlive k(link.mmr.get(), Ini(dir, "KeepAlive = true\n"));
    QCOMPARE(k.Timer().interval(), SystemKeepAlive::PeriodMs);
    // Started twice: bit 0 written once, one timer.
    k.Control(true);
    k.Control(true);
    QVERIFY(k.Running() && k.Timer().isActive());
    QCOMPARE(Reg15(link), quint16(0x00F1));
    QCOMPARE(log.Take(), (QList<ProbeRegisterLog::Write>{{15, 0x00F1}}));

    // Every tick is one heartbeat: a write of bit 1 alone. Three periods, three heartbeats.
    int ticks = 0;
    connect(&k.Timer(), &QTimer::timeout, [&] {
        if (++ticks == 3)
            k.Control(false);
    });
    k.SetPeriodMs(5);
    QTRY_COMPARE(ticks, 3);
    QVERIFY(!k.Running() && !k.Timer().isActive());
    QCOMPARE(Reg15(link), quint16(0x00F3)); // bit 0 stays without clear
    // The log shows merged register values: bit 1 set on 0x00F1 gives 0x00F3, and the later ticks
    // repeat it.
    QCOMPARE(log.Take(), (QList<ProbeRegisterLog::Write>{{15, 0x00F3}, {15, 0x00F3}, {15, 0x00F3}}));

    k.Control(true);
    k.Control(false, true);
    QCOMPARE(Reg15(link) & 1, 0);
}

void TestSystemKeepAlive::disabledNeverWrites()
{
    QTemporaryDir dir;
    SimLink link;
    QCOMPARE(link.Open(), 0);
    QCOMPARE(link.mmr->Write(15, 0x0000), 0u);
    SystemKeepAlive k(link.mmr.get(), Ini(dir, "KeepAlive true\n"));
    k.Control(true);
    // Called by hand since the timer is stopped: the heartbeat itself must also respect the
    // switch.
    k.Timeout();
    QVERIFY(!k.Running() && !k.Timer().isActive());
    QCOMPARE(Reg15(link), quint16(0));
}

QTEST_GUILESS_MAIN(TestSystemKeepAlive)
#include "tst_SystemKeepAlive.moc"
