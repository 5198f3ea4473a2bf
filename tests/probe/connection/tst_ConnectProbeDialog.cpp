// The probe connection dialog on simulated probes: scan, table and feedback, the whole connect
// road (initialise, clock, firmware check, parameter block, project check, claim), release, a
// lost probe, the script operations and a flash operation running under a disconnect.

#include "ConnectionBench.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "foundation/messages/VelMsgBox.h"
#include "maintenance/flash/SPIFlash.h"
#include "probe/connection/ConnectProbeDialog.h"
#include "probe/connection/chProbe.h"
#include "probe/usb/DevicesSharedMemory.h"
#include "probe/usb/DeviceTableEntry.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"
#include "script/ScriptCmd.h"
#include "script/ScriptCmdReply.h"
#include "sim/probe/SimSpiFlash.h"
#include "support/Waits.h"

#include <QLabel>
#include <QPushButton>
#include <QSharedMemory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <unistd.h>

namespace {
// Numbers the fixtures of this process. Joined with the process id in the key, it gives each
// Connection a device table of its own, so a claim left by one test, or by a second run at the
// same time, is not seen by another.
int g_keys = 0;
}

// The fixture: a dialog wired to simulated probes, with what it logs and asks recorded in lists. A
// test prepares the simulation and the project settings, calls ScanUsb() to fill the table, clicks
// Button() and then looks at the lists, the settings and the simulated registers. The message
// presenter and the runtime settings are shared by the whole process, so only one Connection may
// live at a time; tests that need several put each in its own block.
class Connection
{
public:
    // A probe is given as its USB product id and the port it sits on. The default is a single
    // multi-device probe on port 7, which is why most tests ask the bench for device 7.
    explicit Connection(const QList<ConnectionBench::Probe> &probes = {{SimBus::MultiDeviceProductId, 7}})
        : bench(probes), key(QString("tst_CPD_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_keys))
    {
        // One lane at 6.25 Gb/s stays within the default parameter block's 4 lanes and 10.312
        // Gb/s, so the project check passes unless a test asks for more.
        link.Upstream()->SetEnableMGT(0, true);
        link.RefClock()->SetLineRate(6250000000LL);
        dialog.SetTableKeys(key, key + "_sem");
        dialog.SetReleasePauseMs(20);
        // The path is set, but the fresh temporary directory holds no such file yet. Until a test
        // writes one, the firmware check therefore takes place.
        dialog.SetSwitchFile(dir.filePath("DbgCfg.ini"));
        ProbeIntf *i = bench.intf.get();
        dialog.SetProbe(&link, i->GetDriver(), i->GetMMRAccess(), i->GetSPIFlash(), i->GetPacketIntf(),
                        i->GetOscillator());
        // Stands in for the real firmware check: it counts its calls and returns what the test has
        // set. Zero lets the connect go on, and the tests use 0x80020B05 and 1 to make it fail.
        dialog.SetFirmwareCheck([this](MMRAccess *, SPIFlash *, ConnectProbeDialog *) {
            ++firmwareChecks;
            return firmwareResult;
        });
        // Log is overloaded, so the three-argument signal has to be picked by its type before it
        // can be connected.
        QObject::connect(&dialog, qOverload<QString, quint32, bool>(&ConnectProbeDialog::Log),
                         [this](const QString &t, quint32 level, bool box) { logged.append({t, level, box}); });
        // Answers questions in place of a message box, which would block the test until somebody
        // clicked. Title and text are kept joined by a bar so that one comparison covers both.
        VelMsgBox::SetPresenter([this](VelMsgBox::Kind, QWidget *, const QString &title, const QString &text,
                                       QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            questions.append(title + "|" + text);
            return answer;
        });
        // The settings outlive the fixture. Without this, a Probe/Connected left true by an
        // earlier test could show up in one that expects false.
        for (const char *k : {"Probe/Connected", "IP/Connected", "Probe/MultiDevice", "Probe/NrOfLanes",
                              "Probe/MaxLineRate", "Probe/MemorySize", "Probe/Name", "Probe/SerialNumber"})
            AppRuntimeSettings::instance()->remove(k);
    }

    // The presenter is process-wide and its lambda holds this object's address, so it must not
    // stay installed after the object has gone.
    ~Connection() { VelMsgBox::SetPresenter(nullptr); }

    QStringList Texts() const
    {
        QStringList t;
        for (const auto &l : logged)
            t.append(l.text);
        return t;
    }
    QTreeWidget *Tree() { return dialog.findChild<QTreeWidget *>("devices_treeWidget"); }
    QPushButton *Button() { return dialog.findChild<QPushButton *>("connect_pushButton"); }
    QString Feedback() { return dialog.findChild<QLabel *>("feedback_label")->text(); }
    static QVariant Setting(const char *k) { return AppRuntimeSettings::instance()->value(k); }

    // Marks the entry of the port as claimed by another process, as that process would.
    void ClaimByOther(qint32 port, qint64 pid)
    {
        // Attaching works only on a segment that already exists, so the dialog must have scanned
        // at least once before this is called. The QVERIFY leaves just this helper when it fails;
        // the calling test runs on with the failure recorded.
        QSharedMemory segment(key);
        QVERIFY(segment.attach());
        segment.lock();
        auto *entries = static_cast<DeviceTableEntry *>(segment.data());
        // Valid entries stand together at the front of the table, so the first invalid one ends
        // the search.
        for (int i = 0; i < DevicesSharedMemory::TableEntries && entries[i].Valid; ++i) {
            if (entries[i].DeviceId == port) {
                entries[i].InUse = 1;
                entries[i].OwnerPid = pid;
            }
        }
        segment.unlock();
    }

    // One emission of the dialog's Log signal. The box flag is the signal's third argument, kept
    // so that tests can check which messages ask for a message box.
    struct Line
    {
        QString text;
        quint32 level;
        bool box;
    };

    QTemporaryDir dir;
    // The order of these members matters: they are destroyed from the bottom up, so the dialog
    // goes before the link settings and the bench whose objects it was given pointers to.
    ConnectionBench bench;
    QString key;
    CfgDBLinkSettings link;
    ConnectProbeDialog dialog;
    QList<Line> logged;
    QStringList questions;
    // No is the default, so a conflict question that a test did not expect stops the connect
    // instead of passing unnoticed.
    QMessageBox::StandardButton answer = QMessageBox::No;
    int firmwareChecks = 0;
    quint32 firmwareResult = 0;
};

class ConnectProbeDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        // A bare dialog without SetProbe() or table keys: the form has to be complete before any
        // probe is attached.
        ConnectProbeDialog dialog;
        QCOMPARE(dialog.objectName(), QString("ConnectProbeDialog"));
        QCOMPARE(dialog.windowTitle(), QString("VELDRIX Probe Connection"));
        QCOMPARE(dialog.minimumSize(), QSize(550, 125));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        auto *tree = dialog.findChild<QTreeWidget *>("devices_treeWidget");
        QStringList headers;
        for (int c = 0; c < tree->columnCount(); ++c)
            headers.append(tree->headerItem()->text(c));
        QCOMPARE(headers, (QStringList{"Device Name", "Multi-Device", "Serial Number", "Nr of Lanes", "Max. Lane Rate",
                                       "USB Address", "State"}));
        for (const char *name : {"feedback_label", "label", "searchingForDevices_label"})
            QVERIFY(dialog.findChild<QLabel *>(name));
        QVERIFY(dialog.findChild<QPushButton *>("close_pushButton"));
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false here
        // in any case, because the dialog is never shown, and would prove nothing.
        QVERIFY(tree->isHidden());
    }

    void connectsAndLosesProbe()
    {
        Connection c;
        // The spies are set up before the scan. What the scan itself emits as ProbeStartup is
        // cleared before the click, so the count of one further down belongs to the connect alone.
        QSignalSpy connection(&c.dialog, &ConnectProbeDialog::Connection);
        QSignalSpy startup(&c.dialog, &ConnectProbeDialog::ProbeStartup);
        QSignalSpy params(&c.dialog, &ConnectProbeDialog::ReadFlashParams);
        c.dialog.ScanUsb();
        QCOMPARE(c.Feedback(), QString("Probe found.\nPress 'Connect' to connect to the probe.\nPress 'Close' to continue "
                                       "without probe."));
        QVERIFY(c.Button()->isEnabled());
        QCOMPARE(c.Tree()->topLevelItemCount(), 1);
        QVERIFY(!c.Tree()->isHidden());
        const QTreeWidgetItem *row = c.Tree()->topLevelItem(0);
        QCOMPARE(row->text(0), QString("VLXP4-01"));
        QCOMPARE(row->text(1), QString("yes"));
        QCOMPARE(row->text(2), QString("0047112611300042"));
        QCOMPARE(row->text(3), QString("4"));
        // The rate is kept in Mb/s and shown in Gb/s: 10312 becomes 10.312. The runtime setting
        // checked below holds the unscaled number.
        QCOMPARE(row->text(4), QString("10.312 Gb/s"));
        QCOMPARE(row->text(5), QString("7"));
        QCOMPARE(row->text(6), QString("Free to use"));

        startup.clear();
        // The whole connect runs inside click(), so its results can be checked on the next line
        // without waiting for events.
        c.Button()->click();
        QVERIFY(c.dialog.IsConnected());
        QCOMPARE(c.Texts().last(), QString("\nProbe connected."));
        // The logged name joins the probe's name with the last ten digits of its serial number:
        // 0047112611300042 gives 261130 and 0042.
        QVERIFY(c.Texts().filter("Found VELDRIX probe : VLXP4-01_261130_0042").size() == 1);
        QCOMPARE(connection.size(), 1);
        QCOMPARE(connection.first().first().toBool(), true);
        QCOMPARE(startup.size(), 1);
        QCOMPARE(startup.first().first().toBool(), true);
        QCOMPARE(params.size(), 1);
        QCOMPARE(c.firmwareChecks, 1);
        // Initialised and clocked: HS_DIV 11 (code 7), N1 4, RFREQ from the derived crystal.
        SimOscillator &osc = *c.bench.Devices(7).oscillator;
        // The register code is the divider less 4, so 11 is stored as 7, and N1 is stored less
        // one, so 4 becomes 3. Together they divide the 5500 used below by 44, which gives 125.
        QCOMPARE(int(osc.HsDivCode()), 7);
        QCOMPARE(int(osc.N1Minus1()), 3);
        // RFREQ is a fixed-point number with 28 fraction bits: 5500 divided by the crystal
        // frequency, times 2 to the 28th, cut off to an integer. The crystal frequency is taken
        // from the oscillator object because it is derived from the probe and is no constant.
        QCOMPARE(osc.RFreq(), quint64(5500.0 / c.bench.intf->GetOscillator()->CrystalFrequency() * double(1ull << 28)));
        QCOMPARE(Connection::Setting("Probe/Connected").toBool(), true);
        QCOMPARE(Connection::Setting("Probe/MultiDevice").toBool(), true);
        QCOMPARE(Connection::Setting("Probe/NrOfLanes").toUInt(), 4u);
        QCOMPARE(Connection::Setting("Probe/MaxLineRate").toUInt(), 10312u);
        QCOMPARE(Connection::Setting("Probe/MemorySize").toUInt(), 8192u);
        QCOMPARE(Connection::Setting("Probe/Name").toString(), QString("VLXP4-01"));
        QCOMPARE(Connection::Setting("Probe/SerialNumber").toString(), QString("0047112611300042"));

        // The next scan shows the claim in bold, and Disconnect is offered.
        c.dialog.ScanUsb();
        // The row is fetched again because a scan may rebuild the table, which would leave the
        // earlier pointer dangling.
        row = c.Tree()->topLevelItem(0);
        QCOMPARE(row->text(6), QString("Used by this application (pid %1)").arg(QCoreApplication::applicationPid()));
        // 75 is QFont::Bold on the weight scale of Qt 5; Qt 6 uses 700 for the same weight.
        QCOMPARE(row->font(0).weight(), 75);
        QCOMPARE(c.Button()->text(), QString("Disconnect"));
        QVERIFY(c.Button()->isEnabled());
        QVERIFY(c.Feedback().startsWith("Connected to VELDRIX Probe.\nPress 'Disconnect' to disconnect the probe."));

        // Unplugged.
        c.bench.bus->Unplug(7);
        connection.clear();
        startup.clear();
        // The test reports the loss itself, after the simulated device has gone from the bus. The
        // dialog must then close the driver and clear both connected settings although the probe
        // can no longer answer.
        c.dialog.UsbDisconnected();
        QVERIFY(!c.dialog.IsConnected());
        QCOMPARE(c.logged.last().text, QString("The VELDRIX Probe has been disconnected!"));
        QCOMPARE(c.logged.last().level, 1u);
        QVERIFY(c.logged.last().box);
        QCOMPARE(connection.size(), 1);
        QCOMPARE(connection.first().first().toBool(), false);
        // How often the stop is announced is left open; what counts is that it is announced at
        // least once and that no start comes with it.
        QVERIFY(startup.size() >= 1);
        for (const auto &s : startup)
            QCOMPARE(s.first().toBool(), false);
        QCOMPARE(Connection::Setting("Probe/Connected").toBool(), false);
        QCOMPARE(Connection::Setting("IP/Connected").toBool(), false);
        QVERIFY(!c.bench.intf->GetDriver()->IsOpen());
        c.dialog.UsbDisconnected(); // a second report changes nothing
        QCOMPARE(connection.size(), 1);
    }

    void feedbackForBus_data()
    {
        // Product id 0x0501 is a single-device probe and 0x0502 a multi-device one. The table is
        // shown only when there are multi-device probes to choose from, and a mix of the two kinds
        // blocks the connect altogether.
        QTest::addColumn<QList<int>>("productIds");
        QTest::addColumn<QString>("feedback");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("table");
        QTest::newRow("none") << QList<int>{} << "No device found.\nPlease connect an VELDRIX Probe or press 'Close' to continue without probe." << false << false;
        QTest::newRow("one single-device") << QList<int>{0x0501} << "Probe found.\nPress 'Connect' to connect to the probe.\nPress 'Close' to continue without probe." << true << false;
        QTest::newRow("two multi-device") << QList<int>{0x0502, 0x0502} << "Probe found.\nPress 'Connect' to connect to the probe.\nPress 'Close' to continue without probe." << true << true;
        QTest::newRow("mixed") << QList<int>{0x0502, 0x0501}
                               << "<font color=\"red\">Multiple probes detected!<br>The firmware of at least one of the connected probes does not support the connection of multiple devices to a single host.<br>Please contact Orvane.</font>"
                               << false << false;
    }

    void feedbackForBus()
    {
        QFETCH(QList<int>, productIds);
        QFETCH(QString, feedback);
        QFETCH(bool, enabled);
        QFETCH(bool, table);
        QList<ConnectionBench::Probe> probes;
        // Ports are 3, 5 and so on, so no port equals its row index and a mix-up of the two would
        // show.
        for (int i = 0; i < productIds.size(); ++i)
            probes.append({quint16(productIds.at(i)), quint32(3 + 2 * i)});
        Connection c(probes);
        c.dialog.ScanUsb();
        QCOMPARE(c.Feedback(), feedback);
        QCOMPARE(c.Button()->isEnabled(), enabled);
        QCOMPARE(!c.Tree()->isHidden(), table);
        QCOMPARE(c.Tree()->topLevelItemCount(), productIds.size());
        // For a single-device probe the scan fills in no name and no lane rate, hence the dashes.
        // The click still takes the port from this row, which is why the row must exist even
        // though the table stays hidden.
        if (productIds == QList<int>{0x0501}) {
            // Hidden table, but its one row still names the port to connect to.
            QCOMPARE(c.Tree()->topLevelItem(0)->text(0), QString("-"));
            QCOMPARE(c.Tree()->topLevelItem(0)->text(1), QString("no"));
            QCOMPARE(c.Tree()->topLevelItem(0)->text(4), QString("-"));
            c.Button()->click();
            QVERIFY(c.dialog.IsConnected());
            QCOMPARE(c.dialog.Port(), 3u);
        }
    }

    void conflictAsksFirst()
    {
        // The first scan is needed to create the table entry, the claim is then written into it,
        // and the second scan brings the claim into the dialog's table.
        Connection c;
        c.dialog.ScanUsb();
        // Another program that runs: the one that started this suite (a claim of a program that
        // has ended is let go at the scan).
        const qint64 other = qint64(::getppid());
        c.ClaimByOther(7, other);
        c.dialog.ScanUsb();
        QCOMPARE(c.Tree()->topLevelItem(0)->text(6), QString("Used by other application (pid %1)").arg(other));
        QSignalSpy connection(&c.dialog, &ConnectProbeDialog::Connection);
        c.answer = QMessageBox::No;
        c.Button()->click();
        // Refusing must leave everything as it was: the question is asked before the driver is
        // opened, so there is no signal, no log line and no open device afterwards.
        QCOMPARE(c.questions, QStringList{"Device Conflict|This device is used by another application.\nAre you sure you want to connect?"});
        QVERIFY(!c.dialog.IsConnected());
        QVERIFY(connection.isEmpty());
        QVERIFY(!c.bench.intf->GetDriver()->IsOpen());
        QVERIFY(c.logged.isEmpty());
        c.dialog.ScanUsb(); // the next scan offers the button again
        QVERIFY(c.Button()->isEnabled());
        c.answer = QMessageBox::Yes;
        // With Yes the same click goes through, although the other process's claim was still in
        // the table.
        c.Button()->click();
        QVERIFY(c.dialog.IsConnected());
    }

    void probeTooSmallForProject()
    {
        // A single-device probe (its release resets it) with 2 lanes; the project wants 4.
        Connection c({{0x0501, 7}});
        SimParameterBlock::Fields f;
        f.lanes = 2;
        // The block has to be in place before the connect reads it. It supports 2 lanes, while the
        // loop below enables 4 in the project.
        c.bench.Devices(7).parameters->SetBlock(SimParameterBlock::MakeBlock(f));
        for (int lane = 0; lane < 4; ++lane)
            c.link.Upstream()->SetEnableMGT(lane, true);
        c.dialog.ScanUsb();
        QSignalSpy connection(&c.dialog, &ConnectProbeDialog::Connection);
        c.Button()->click();
        QVERIFY(!c.dialog.IsConnected());
        const QString expected = "The project configuration exceeds the VELDRIX Probe features.\n"
                                 "The required number of transceiver lanes is 4, but only 2 are supported by the VELDRIX Probe.\n\n"
                                 "Required feature is not supported by the probe.";
        QCOMPARE(c.logged.last().text, expected);
        QCOMPARE(c.logged.last().level, 2u);
        QVERIFY(c.logged.last().box);
        QCOMPARE(connection.last().first().toBool(), false);
        QCOMPARE(Connection::Setting("Probe/Connected").toBool(), false);
        // Bit 0x80 of register 1 is the reset that the release of a single-device probe writes.
        // The next test checks that a multi-device probe does not get it.
        QCOMPARE(c.bench.SimOn(7)->Register(1) & 0x80, 0x80);
        QVERIFY(!c.bench.intf->GetDriver()->IsOpen());
    }

    void lineRateAndLaneWording()
    {
        {
            Connection c;
            SimParameterBlock::Fields f;
            f.lanes = 1;
            c.bench.Devices(7).parameters->SetBlock(SimParameterBlock::MakeBlock(f));
            // Lane 0 is already enabled by the fixture, so this makes 2 wanted lanes against 1
            // supported. The single lane also selects the wording "only 1 is" instead of "only 2
            // are".
            c.link.Upstream()->SetEnableMGT(1, true);
            c.dialog.ScanUsb();
            c.Button()->click();
            QVERIFY(c.logged.last().text.contains("lanes is 2, but only 1 is supported by the VELDRIX Probe.\n\n"));
            // A multi-device probe is left as it is.
            QCOMPARE(c.bench.SimOn(7)->Register(1) & 0x80, 0);
        }
        {
            Connection c;
            // 12.5 Gb/s is above the default block's 10.312 Gb/s, while the one enabled lane fits,
            // so only the line rate can be what fails.
            c.link.RefClock()->SetLineRate(12500000000LL);
            c.dialog.ScanUsb();
            c.Button()->click();
            QVERIFY(!c.dialog.IsConnected());
            QVERIFY(c.logged.last().text.contains("The required line rate is 12.5 Gb/s, but the connected VELDRIX Probe "
                                                  "runs at maximum 10.312 Gb/s.\n\nRequired feature"));
        }
    }

    void firmwareCheckSwitch_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("checks");
        // An empty byte array means that no file is written at all. The switch takes effect only
        // in the form name, equals sign, value: the row without the equals sign is ignored and the
        // check still runs once.
        QTest::newRow("no file") << QByteArray() << 1;
        QTest::newRow("disabled") << QByteArray("DisableFirmwareUpdate = true\n") << 0;
        QTest::newRow("two parts") << QByteArray("DisableFirmwareUpdate true\n") << 1;
        QTest::newRow("last line wins") << QByteArray("DisableFirmwareUpdate = true\nDisableFirmwareUpdate = false\n") << 1;
    }

    void firmwareCheckSwitch()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, checks);
        Connection c;
        // The file is written after the dialog was given its path and still counts, so the dialog
        // must not read it as early as SetSwitchFile().
        if (!file.isEmpty()) {
            QFile f(c.dir.filePath("DbgCfg.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        c.dialog.ScanUsb();
        c.Button()->click();
        QVERIFY(c.dialog.IsConnected());
        QCOMPARE(c.firmwareChecks, checks);
    }

    void failedSteps()
    {
        {
            Connection c;
            // A non-zero result of the firmware check ends the connect. The scan afterwards shows
            // that the claim on the probe was given back as well.
            c.firmwareResult = 0x80020B05;
            c.dialog.ScanUsb();
            QSignalSpy startup(&c.dialog, &ConnectProbeDialog::ProbeStartup);
            c.Button()->click();
            QVERIFY(!c.dialog.IsConnected());
            QCOMPARE(c.logged.last().text, QString("Failed to connect to the probe."));
            QVERIFY(c.logged.last().box);
            QCOMPARE(Connection::Setting("Probe/Connected").toBool(), false);
            for (const auto &s : startup)
                QCOMPARE(s.first().toBool(), false);
            c.dialog.ScanUsb();
            QCOMPARE(c.Tree()->topLevelItem(0)->text(6), QString("Free to use"));
        }
        {
            Connection c;
            // The oscillator no longer acknowledges, so the connect fails at its initialisation.
            // That step comes before the firmware check, which is why the count stays at 0.
            c.bench.Devices(7).oscillator->SetNack(true);
            c.dialog.ScanUsb();
            c.Button()->click();
            QVERIFY(!c.dialog.IsConnected());
            QCOMPARE(c.Texts().mid(c.Texts().size() - 2),
                     (QStringList{"Failed recalling the factory settings for the probe's oscillator.",
                                  "Failed to connect to the probe."}));
            QCOMPARE(c.firmwareChecks, 0);
        }
        {
            Connection c;
            // Without its last flag no parameter block is accepted as valid. Here the last log
            // line names the cause itself instead of the general failure text.
            c.bench.Devices(7).parameters->SetNoLastFlag(true);
            c.dialog.ScanUsb();
            c.Button()->click();
            QVERIFY(!c.dialog.IsConnected());
            QCOMPARE(c.logged.last().text, QString("Failed to read flash parameters.\nSPI flash parameters : failed to find valid parameters."));
        }
        {
            // The image register cannot be read at the end: logged, and no start-up for it.
            Connection c;
            // The short read bound starts with the mute: the reads before it must not time out on a
            // loaded machine.
            c.dialog.SetRevisionLog([&c](MMRAccess *access, ConnectProbeDialog *) {
                // This hook runs inside the connect, after the steps that need the probe's answers
                // and before the image register is read, so only that last read times out.
                access->SetReadTimeoutMs(50);
                c.bench.SimOn(7)->SetMute(true);
            });
            c.dialog.ScanUsb();
            QSignalSpy startup(&c.dialog, &ConnectProbeDialog::ProbeStartup);
            c.Button()->click();
            QVERIFY(c.dialog.IsConnected());
            QVERIFY(c.Texts().filter("register access timed out").size() == 1);
            for (const auto &s : startup)
                QCOMPARE(s.first().toBool(), false);
        }
        {
            // The probe runs its fallback image: connected, but not started.
            Connection c;
            // The hook replaces what a read of register 251 returns. The probe still connects, and
            // the loop below accepts either no ProbeStartup at all or only false ones.
            c.bench.SimOn(7)->SetRegisterReadHook(251, [](quint8, quint16) { return quint16(0x8001); });
            c.dialog.ScanUsb();
            QSignalSpy startup(&c.dialog, &ConnectProbeDialog::ProbeStartup);
            c.Button()->click();
            QVERIFY(c.dialog.IsConnected());
            for (const auto &s : startup)
                QCOMPARE(s.first().toBool(), false);
        }
    }

    void scriptOperations()
    {
        Connection c({{SimBus::MultiDeviceProductId, 3}, {SimBus::MultiDeviceProductId, 5}});
        SimParameterBlock::Fields f;
        // Both simulated probes start with the same default block. Sequence 77 changes the last
        // four digits of the serial on port 5 from 0042 to 0077, so the two can be told apart.
        f.sequence = 77;
        f.name = "SECONDPR";
        c.bench.Devices(5).parameters->SetBlock(SimParameterBlock::MakeBlock(f));
        c.dialog.ScanUsb();
        QCOMPARE(c.dialog.DeviceSerials(), (QStringList{"0047112611300042", "0047112611300077"}));
        QVERIFY(!c.dialog.ConnectToSerial("0047112611309999"));
        QVERIFY(!c.dialog.IsConnected());
        QVERIFY(c.dialog.ConnectToSerial("0047112611300077"));
        QCOMPARE(c.dialog.Port(), 5u);
        QCOMPARE(Connection::Setting("Probe/Name").toString(), QString("SECONDPR"));
        QVERIFY(c.dialog.ConnectToSerial("anything")); // already connected: just the flag
        QVERIFY(c.dialog.Disconnect());
        QVERIFY(c.Texts().contains("Probe disconnected."));
        // Disconnecting when nothing is connected counts as success, so a script may call it
        // without asking first.
        QVERIFY(c.dialog.Disconnect());
        c.dialog.ScanUsb();
        QCOMPARE(c.Tree()->topLevelItem(1)->text(6), QString("Free to use"));
    }

    // The script context "probe" as scripts run it, with dialogs off: every outcome is a result
    // with code 0, a failed connection included.
    void scriptContext()
    {
        Connection c({{SimBus::MultiDeviceProductId, 3}, {SimBus::MultiDeviceProductId, 5}});
        SimParameterBlock::Fields f;
        f.sequence = 77;
        c.bench.Devices(5).parameters->SetBlock(SimParameterBlock::MakeBlock(f));
        // With dialogs off, a failed connection must not stop a script at a message box. The
        // switch is process-wide and is turned on again at the end for the tests that follow.
        VelMsgBox::SetShowDialogs(false);
        struct Row
        {
            const char *action;
            const char *path;
            QString arguments;
            quint32 firmwareResult;
            QString result; // "-" when nobody here answers
            bool connected;
        };
        const QString listing = "Following devices are detected : 0047112611300042 0047112611300077 "
                                "\nPlease select the VELDRIX Probe by specifying its serial number.";
        // The rows run in order on one dialog, and each starts from the state the one before it
        // left. Serial numbers have 16 digits: 123 and the 17-digit one are refused as invalid,
        // while 0047112611309999 has the right form but belongs to no probe and fails as a
        // connection.
        const QList<Row> rows = {
            {"get_property", "probe.is_connected", "", 0, "false", false},
            {"execute", "probe.connect", "123", 0, "Serial number \"123\" is not valid.", false},
            {"execute", "probe.connect", "00471126113000770", 0,
             "Serial number \"00471126113000770\" is not valid.", false},
            {"execute", "probe.connect", "", 0, listing, false},
            {"execute", "probe.disconnect", "", 0, "Probe is already disconnected!", false},
            {"execute", "probe.connect", "0047112611309999", 0, "Failed to connect!", false},
            {"execute", "probe.connect", "0047112611300077", 1, "Failed to connect!", false},
            {"execute", "probe.connect", "0047112611300077", 0, "Connected.", true},
            {"execute", "probe.connect", "0047112611300042", 0, "Probe is already connected!", true},
            {"get_property", "probe.is_connected", "", 0, "true", true},
            {"set_property", "probe.is_connected", "false", 0, "-", true},
            {"get_property", "probe.speed", "", 0, "-", true},
            {"execute", "probe", "", 0, "-", true},
            {"execute", "probe.disconnect", "", 0, "Disconnected.", false},
            {"get_property", "probe.is_connected", "", 0, "false", false},
        };
        for (const Row &row : rows) {
            // Set anew for each row, so the same serial number first fails with 1 and then
            // connects with 0.
            c.firmwareResult = row.firmwareResult;
            ScriptCmd cmd(row.action, row.path, row.arguments);
            ScriptCmdReply reply;
            c.dialog.ScriptHandler()->Execute(cmd, reply);
            const QString what = QString("%1 %2 %3").arg(row.action, row.path, row.arguments);
            if (row.result == "-") {
                // A command that the context does not know stays unhandled and at level 0, and the
                // reply code remains 0 for these rows too.
                QVERIFY2(!cmd.IsHandled(), qPrintable(what));
                QCOMPARE(cmd.Level(), 0);
            } else {
                QVERIFY2(cmd.IsHandled(), qPrintable(what));
                QCOMPARE(reply.Result(), row.result);
            }
            QCOMPARE(reply.Code(), 0);
            QCOMPARE(c.dialog.IsConnected(), row.connected);
        }
        // The port outlasts the disconnect. That it is 5 also shows that the refused request for
        // the probe on port 3 did not move it.
        QCOMPARE(c.dialog.Port(), 5u);
        // The failed connection was logged as ever.
        QVERIFY(c.Texts().contains("Failed to connect to the probe."));
        VelMsgBox::SetShowDialogs(true);
    }

    void closeDuringScan()
    {
        Connection c;
        c.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.dialog));
        QSignalSpy finished(&c.dialog, &QDialog::finished);
        // The first scan of a new probe reads its parameters, processing events meanwhile.
        QTimer::singleShot(0, &c.dialog, [&c] { c.dialog.findChild<QPushButton *>("close_pushButton")->click(); });
        c.dialog.ScanUsb();
        // Whether the click lands inside the scan depends on whether the read had to wait for its
        // reply (on a loaded machine it may not); either way the dialog closes and nothing hangs.
        QTRY_VERIFY(!c.dialog.isVisible());
    }

    void disconnectUnderFlashOperation()
    {
        Connection c;
        c.dialog.ScanUsb();
        c.Button()->click();
        QVERIFY(c.dialog.IsConnected());
        // While a flash operation waits in its event loop, a script disconnect and a lost probe come in.
        bool refused = false;
        QTimer::singleShot(0, &c.dialog, [&] {
            // Disconnect() is tried before the loss is reported, so the refusal can only come from
            // the running flash operation. The scan that follows must leave that operation
            // undisturbed as well.
            refused = !c.dialog.Disconnect();
            c.dialog.UsbDisconnected();
            c.dialog.ScanUsb();
        });
        QByteArray area;
        // The zero timer fires while this call waits for its replies in an event loop. A result of
        // 0 shows that the read survived all three calls.
        QCOMPARE(c.bench.intf->GetSPIFlash()->GetParameters(&area, 1024, 0xFF0000, true), 0);
        QVERIFY(refused);
        QVERIFY(c.Texts().contains("A flash operation is running on the probe. Disconnect again when it has finished."));
        // The lost probe is handled once the operation is over.
        QTRY_VERIFY_WITH_TIMEOUT(!c.dialog.IsConnected(), Waits::ReplyMs);
        QCOMPARE(c.logged.last().text, QString("The VELDRIX Probe has been disconnected!"));
    }

    void grab()
    {
        Connection c({{SimBus::MultiDeviceProductId, 3}, {SimBus::MultiDeviceProductId, 5}});
        c.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.dialog));
        c.dialog.ScanUsb();
        c.Button()->click();
        // Showing a visible dialog changes nothing, so this works whether or not the connect has
        // closed it.
        c.dialog.show();
        c.dialog.ScanUsb();
        // The offscreen screen is 800 pixels wide; a desktop has room for the form's width.
        c.dialog.resize(918, c.dialog.height());
        // Lets the layout take up the new size before the picture is taken.
        QCoreApplication::processEvents();
        const QImage image = c.dialog.grab().toImage();
        // The picture is written only when this variable names a directory; the checks below work
        // on the image in memory either way.
        const QByteArray dir = qgetenv("VEL_GRAB_DIR");
        if (!dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + "/connect-probe-dialog.png");
        // The USB symbol is drawn in navy at the left of the feedback.
        auto *symbol = c.dialog.findChild<QLabel *>("label");
        // The point lies in the middle of the symbol, three quarters of the way down, where its
        // shaft is. It is mapped to the dialog because the image shows the whole dialog; this fits
        // image pixels as long as the screen scale is 1.
        const QPoint centre = symbol->mapTo(&c.dialog, QPoint(symbol->width() / 2, symbol->height() * 3 / 4));
        const QColor shaft = image.pixelColor(centre);
        // Navy has blue 128 and red 0, well over the margin of 30, while a grey or white
        // background has a difference of 0. The margin leaves room for softened edges.
        QVERIFY2(shaft.blue() > shaft.red() + 30, qPrintable(shaft.name()));
        QCOMPARE(c.Tree()->topLevelItemCount(), 2);
    }
};

// Supplies main() with an application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(ConnectProbeDialogTest)
#include "tst_ConnectProbeDialog.moc"
