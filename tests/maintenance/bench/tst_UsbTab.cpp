// The bench's "USB & Cypress" tab on a simulated probe: device count, bridge firmware loads into
// RAM and flash (with the bridge library's failures), connecting, and the loop-back test packets
// as the probe received them.

#include "BenchFixture.h"

#include "maintenance/bench/CypressFirmwareUpdate.h"
#include "maintenance/bench/DebugUsbAndCypress.h"
#include "maintenance/bench/NumericPlot.h"
#include "maintenance/bench/UsbTest.h"
#include "platform/usbhost/UsbHost.h"

#include <QRadioButton>
#include <QTextEdit>

namespace {

QStringList Lines(const LogSink &sink)
{
    QStringList out;
    for (int i = 0; i < sink.lines.size(); ++i)
        out << QString("%1 %2").arg(sink.levels.at(i)).arg(sink.lines.at(i));
    return out;
}

// The payload words of each packet the probe received (the length from word 0, in bits - 1).
QVector<QVector<quint16>> Commands(const QVector<QVector<quint16>> &packets)
{
    QVector<QVector<quint16>> out;
    for (const QVector<quint16> &p : packets)
        out << p.mid(2, ((p.at(0) & 0x1FFF) + 1) / 16);
    return out;
}

QVector<QVector<quint16>> Commands(const QVector<SimProbe::OutPacket> &packets)
{
    QVector<QVector<quint16>> words;
    for (const SimProbe::OutPacket &p : packets)
        words << p.words;
    return Commands(words);
}

struct UsbFixture : Fixture
{
    UsbFixture()
    {
        tab = bench->UsbController();
        test = bench->PacketTest();
        programmer = WriteFile("CyBootProgrammer.img", "boot programmer");
        tab->SetProgrammerPath(programmer);
        tab->SetFlashUpdateWaits(0, 0);
        image = WriteFile("bridge.img", RandomBytes(500));
    }

    void Click(const char *button) { Find<QAbstractButton>(button)->click(); }
    QString Status() { return Find<QLabel>("cypressFirmwareStatus2_label")->text(); }
    QVector<SimBus::FirmwareLoad> Loads() { return conn.bus->FirmwareLoads(); }

    DebugUsbAndCypress *tab = nullptr;
    UsbTest *test = nullptr;
    QString programmer;
    QString image;
};

} // namespace

class UsbTabTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { AppPersistentSettings().clear(); }

    void detectDevices_data()
    {
        QTest::addColumn<int>("probes");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << 0 << "Found 0 device";
        QTest::newRow("one") << 1 << "Found 1 device";
        QTest::newRow("two") << 2 << "Found 2 devices";
    }

    void detectDevices()
    {
        QFETCH(int, probes);
        QFETCH(QString, line);
        QList<ConnectionBench::Probe> list;
        for (int i = 0; i < probes; ++i)
            list << ConnectionBench::Probe{SimBus::MultiDeviceProductId, quint32(7 + i)};
        ConnectionBench conn(list);
        LogSink sink;
        ProbeIntf *intf = conn.intf.get();
        ProbeBench bench(&sink, intf->GetDriver(), intf->GetPacketIntf(), intf->GetMMRAccess(),
                         intf->GetMessageDispatcher(), intf->GetI2CMaster(), intf->GetOscillator(), intf->GetFan(),
                         intf->GetSensors(), intf->GetSPIFlash());
        bench.findChild<QPushButton *>("usbBus_DetectDevices_pushButton")->click();
        QCOMPARE(bench.findChild<QTextEdit *>("usbDevices_textEdit")->toPlainText(),
                 "Detecting devices...\n" + line);
    }

    void firstUseAndHiddenControls()
    {
        UsbFixture f;
        QCOMPARE(f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->text(), QString());
        QCOMPARE(f.Find<QLineEdit>("maxPacketSize_lineEdit")->text(), QString());
        QVERIFY(!f.Find<QCheckBox>("disableShortPacket_checkBox")->isChecked());
        f.bench->show();
        for (const char *name : {"disableShortPacket_checkBox", "maxPacketSize_lineEdit", "maxPacketSize_label"})
            QVERIFY2(!f.Find<QWidget>(name)->isVisible(), name);
        QCOMPARE(f.Status(), QString("-"));
    }

    // Each result of the bridge library: the status label's main text, the detail and main lines
    // at their levels; the load goes to the open probe's index with the path in Latin-1.
    void configRam_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("loaded") << 0 << QStringList{"0 Firmware loaded successfully"};
        QTest::newRow("not accessible") << -1 << QStringList{"2 Unable to access device! (-1)",
                                                              "2 Firmware loading failed"};
        QTest::newRow("no bootloader")
            << -2 << QStringList{"2 Bootloader not running, can't load programmer firmware! (-2)",
                                 "2 Firmware loading failed"};
        QTest::newRow("RAM") << -3 << QStringList{"2 Failed loading the image To RAM! (-3)", "2 Firmware loading failed"};
        QTest::newRow("flash") << -10 << QStringList{"2 Failed loading the image to FLASH! (-10)",
                                                     "2 Firmware loading failed"};
        QTest::newRow("unnamed failure") << -7 << QStringList{"0 Firmware loading failed"};
    }

    void configRam()
    {
        QFETCH(int, result);
        QFETCH(QStringList, lines);
        UsbFixture f;
        if (result != 0)
            f.conn.bus->FailFirmwareLoads(1, result);
        f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->setText(f.image);
        f.Click("FirmwareToRam_pushButton");
        QCOMPARE(Lines(f.sink), QStringList{"0 Loading firmware to Cypress RAM..."} + lines);
        QCOMPARE(f.Status(), lines.last().mid(2));
        QCOMPARE(f.Loads().size(), 1);
        QCOMPARE(f.Loads().at(0).flash, false);
        QCOMPARE(f.Loads().at(0).index, quint8(0));
        QCOMPARE(f.Loads().at(0).path, f.image.toLatin1());
        if (result == 0)
            QCOMPARE(f.sim->BridgeFirmware(false), RandomBytesOf(f.image));
        QCOMPARE(AppPersistentSettings().value("ProbeDebug/DebugUsbAndCypress/Firmware file").toString(), f.image);
        QVERIFY(f.boxes.boxes.isEmpty());
    }

    // No file or a missing one: the box says so; nothing is loaded, logged or saved.
    void firmwareFileErrors()
    {
        UsbFixture f;
        const QString missing = f.folder.filePath("none.img");
        for (const char *button : {"FirmwareToRam_pushButton", "FirmwareToFlash_pushButton"}) {
            f.boxes.boxes.clear();
            f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->setText(QString());
            f.Click(button);
            f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->setText(missing);
            f.Click(button);
            QCOMPARE(f.boxes.boxes.size(), 2);
            QCOMPARE(f.boxes.boxes.at(0).kind, VelMsgBox::Kind::Critical);
            QCOMPARE(f.boxes.boxes.at(0).title, QString("Firmware file error"));
            QCOMPARE(f.boxes.boxes.at(0).text, QString("No filed specified"));
            QCOMPARE(f.boxes.boxes.at(1).text, "Cant open file " + missing);
        }
        QVERIFY(f.Loads().isEmpty());
        QVERIFY(f.sink.lines.isEmpty());
        QVERIFY(f.Received().isEmpty());
        QVERIFY(!AppPersistentSettings().contains("ProbeDebug/DebugUsbAndCypress/Firmware file"));
    }

    // The flash update: register 1 to USB boot (read back), the hard reset, the driver closed, the
    // boot programmer into RAM, then flash attempts until one succeeds.
    void configFlashSucceedsOnTheThirdTry()
    {
        UsbFixture f;
        // The first two flash attempts fail (the boot programmer's load before them does not).
        QObject::connect(f.tab, &DebugUsbAndCypress::Log, [&f](const QString &text, quint32) {
            if (text == "Loading the configuration to flash")
                f.conn.bus->FailFirmwareLoads(2, UsbHost::FlashLoadFailed);
        });
        f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->setText(f.image);
        f.Click("FirmwareToFlash_pushButton");

        QCOMPARE(Lines(f.sink), QStringList({"0 Successfully enabled PMODE manual override to USB boot.",
                                             "0 Triggering hard reset to revert to USB boot.",
                                             "0 Loading programming firmware to Cypress RAM...",
                                             "0 Firmware loaded successfully",
                                             "0 Loading the configuration to flash",
                                             "2 Configuration failed with error -10",
                                             "0 Loading the configuration to flash - retry 1",
                                             "2 Configuration failed with error -10",
                                             "0 Loading the configuration to flash - retry 2",
                                             "0 Configuration succeeded.",
                                             "0 Loading firmware to Cypress flash...",
                                             "0 Firmware loaded successfully"}));
        QCOMPARE(f.Status(), QString("Firmware loaded successfully"));
        // 99 written in full and read back, then bit 7 under its mask, out before the driver closed.
        const QVector<QVector<quint16>> sent = Commands(f.sim->TakeOutPackets());
        QCOMPARE(sent, (QVector<QVector<quint16>>{{0x1101, 99}, {0x1901}, {0x1201, 0x0080, 0x0080}}));
        QVERIFY(!f.conn.intf->GetDriver()->IsOpen());
        // Closed, the driver addresses the bridge with index 255.
        QStringList loads;
        for (const SimBus::FirmwareLoad &load : f.Loads())
            loads << QString("%1 %2 %3 %4").arg(load.flash).arg(load.index).arg(QString::fromLatin1(load.path)).arg(load.result);
        const QString image = f.image;
        QCOMPARE(loads, QStringList({"0 255 " + f.programmer + " 0", "1 255 " + image + " -10",
                                     "1 255 " + image + " -10", "1 255 " + image + " 0"}));
        QCOMPARE(f.sim->BridgeFirmware(true), RandomBytesOf(f.image));
        QCOMPARE(f.sim->BridgeFirmware(false), QByteArray("boot programmer"));
    }

    // Ten failed attempts and no eleventh; the last status reaches the tab's texts.
    void configFlashGivesUpAfterTenAttempts()
    {
        UsbFixture f;
        f.conn.bus->FailFirmwareLoads(11, UsbHost::FlashLoadFailed);
        f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->setText(f.image);
        f.Click("FirmwareToFlash_pushButton");
        QCOMPARE(f.Loads().size(), 11);
        const QStringList lines = Lines(f.sink);
        QVERIFY(lines.contains("2 Failed loading the image to FLASH! (-10)")); // the programmer's load
        QCOMPARE(lines.filter("Loading the configuration to flash").size(), 10);
        QVERIFY(lines.contains("0 Loading the configuration to flash - retry 9"));
        QCOMPARE(lines.filter("Configuration failed with error -10").size(), 10);
        QCOMPARE(lines.mid(lines.size() - 3), QStringList({"0 Loading firmware to Cypress flash...",
                                                           "2 Failed loading the image to flash! (-10)",
                                                           "2 Firmware loading failed"}));
        QCOMPARE(f.Status(), QString("Firmware loading failed"));
    }

    // Without the boot programmer nothing could load the image once the bridge is in USB boot:
    // register 1 is left alone and the probe stays connected.
    void configFlashWithoutProgrammer()
    {
        UsbFixture f;
        const QString missing = f.folder.filePath("no/CyBootProgrammer.img");
        f.tab->SetProgrammerPath(missing);
        f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->setText(f.image);
        f.Click("FirmwareToFlash_pushButton");
        QCOMPARE(f.sink.At(2).size(), 1);
        QVERIFY2(f.sink.At(2).at(0).contains(missing), qPrintable(f.sink.At(2).at(0)));
        QCOMPARE(f.Status(), QString("Firmware loading failed"));
        QVERIFY(f.Loads().isEmpty());
        QVERIFY(f.conn.intf->GetDriver()->IsOpen());
        QVERIFY(f.Received().isEmpty());
        QCOMPARE(f.ReadBack(1), f.sim->Register(1));
        QVERIFY(f.sim->Register(1) != CypressFirmwareUpdate::UsbBootOverride);
    }

    // A bridge that does not take the override: the update stops there, nothing else is written.
    void configFlashOverrideNotTaken()
    {
        UsbFixture f;
        f.sim->SetRegisterReadHook(1, [](quint8, quint16) { return quint16(0); });
        f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->setText(f.image);
        f.Click("FirmwareToFlash_pushButton");
        QCOMPARE(f.sink.At(2), QStringList{"Failed to enable PMODE manual override to USB boot."});
        QCOMPARE(Commands(f.Received()), (QVector<QVector<quint16>>{{0x1101, 99}, {0x1901}}));
        QVERIFY(f.Loads().isEmpty());
        QVERIFY(f.conn.intf->GetDriver()->IsOpen());
    }

    void connectAndDisconnect()
    {
        UsbFixture f;
        // Disconnecting before any connection closes the driver without touching register 1.
        f.Click("disconnected_radioButton");
        QCOMPARE(Lines(f.sink), QStringList{"0 Device disconnected"});
        QVERIFY(!f.conn.intf->GetDriver()->IsOpen());
        QVERIFY(f.sim->TakeOutPackets().isEmpty());

        f.sink.lines.clear();
        f.sink.levels.clear();
        f.Find<QRadioButton>("connected_radioButton")->click();
        QCOMPARE(Lines(f.sink).mid(0, 2), QStringList({"0 Connecting to device...", "0 Connected"}));
        QVERIFY(f.conn.intf->GetDriver()->IsOpen());
        // First use: packet size 0, short packets on.
        QCOMPARE(f.ReadBack(1) & 0xFE00, InitDevice::PacketSizeField(0, false));
        AppPersistentSettings settings;
        QCOMPARE(settings.value("ProbeDebug/DebugUsbAndCypress/Max packet size").toString(), QString());
        QCOMPARE(settings.value("ProbeDebug/DebugUsbAndCypress/Disable short packet").toString(), QString("false"));

        // The hard reset goes out through the transmit threads before the driver closes, with no
        // pause after it at all, round after round.
        f.tab->SetHardResetWaitMs(0);
        for (int round = 0; round < 20; ++round) {
            if (round > 0)
                f.Find<QRadioButton>("connected_radioButton")->click();
            f.sim->SetRegister(1, 0);
            f.Find<QRadioButton>("disconnected_radioButton")->click();
            QCOMPARE(f.sink.lines.last(), QString("Device disconnected"));
            QVERIFY(!f.conn.intf->GetDriver()->IsOpen());
            QCOMPARE(f.sim->Register(1) & 0x0080, 0x0080); // the bridge's hard reset
        }
    }

    // A probe whose bus stopped taking transfers: the disconnection waits for the reset only as
    // long as the send time-out, then closes all the same.
    void disconnectFromStalledProbe()
    {
        UsbFixture f;
        f.Find<QRadioButton>("connected_radioButton")->click();
        f.conn.intf->GetMMRAccess()->SetSendTimeoutMs(20);
        f.sim->SetOutStalled(true);
        f.Find<QRadioButton>("disconnected_radioButton")->click();
        QCOMPARE(f.sink.lines.last(), QString("Device disconnected"));
        QVERIFY(!f.conn.intf->GetDriver()->IsOpen());
        f.sim->SetOutStalled(false);
    }

    void connectFailure()
    {
        UsbFixture f;
        f.conn.bus->Unplug(Port);
        f.Find<QRadioButton>("connected_radioButton")->click();
        QCOMPARE(f.sink.lines.last(), QString("Failed to connect to the probe."));
        QCOMPARE(f.sink.levels.last(), 2u);
        QVERIFY(f.Find<QRadioButton>("disconnected_radioButton")->isChecked());
        QVERIFY(!AppPersistentSettings().contains("ProbeDebug/DebugUsbAndCypress/Max packet size"));
    }

    // Single shots carry consecutive counters from 1; a burst restarts at 0 and a single shot after
    // it goes on from the count the burst sent.
    void singleShotsAndBurst()
    {
        UsbFixture f;
        f.test->SetBurstPauseMs(0);
        auto *button = f.Find<QPushButton>("lBaPG_StartStop_pushButton");
        auto *mode = f.Find<QComboBox>("lBaPG_Mode_comboBox");
        QCOMPARE(button->text(), QString("Send"));
        for (int i = 0; i < 3; ++i)
            button->click();
        QCOMPARE(button->text(), QString("Send"));
        QVERIFY(mode->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(f.sim->GetStats().testPackets, 3, Waits::ReplyMs);
        QVector<QVector<quint16>> packets = f.sim->TakeTestPackets();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(packets.at(i).mid(0, 2), QVector<quint16>({quint16(i + 1), 0}));

        mode->setCurrentIndex(1);
        QCOMPARE(button->text(), QString("Start"));
        button->click();
        QCOMPARE(button->text(), QString("Stop"));
        QVERIFY(!mode->isEnabled());
        // Burst packets go out once a whole transfer of them is there.
        QTRY_VERIFY_WITH_TIMEOUT(f.sim->GetStats().testPackets >= 3 + 128, Waits::ReplyMs);
        button->click();
        QCOMPARE(button->text(), QString("Start"));
        QVERIFY(mode->isEnabled());
        QVERIFY(!f.test->IsBursting());
        const quint32 burst = f.test->Counter();
        QVERIFY(burst >= 128);

        mode->setCurrentIndex(0);
        button->click(); // flushes the burst's last packets with it
        QTRY_COMPARE_WITH_TIMEOUT(quint32(f.sim->GetStats().testPackets), 3 + burst + 1, Waits::ReplyMs);
        packets = f.sim->TakeTestPackets();
        for (quint32 i = 0; i < burst; ++i)
            QCOMPARE(packets.at(int(i)), QVector<quint16>({0, quint16(i), quint16(i >> 16)}));
        QCOMPARE(packets.last().mid(0, 2), QVector<quint16>({quint16(burst), quint16(burst >> 16)}));
        QCOMPARE(f.sim->GetStats().channelErrors, 0);
        QCOMPARE(f.sim->GetStats().sequenceErrors, 0);
    }

    // Rates: packets of one period x 10240 bytes per second; nothing counts received packets.
    void throughputTexts()
    {
        UsbFixture f;
        f.Click("lBaPG_StartStop_pushButton");
        f.Click("lBaPG_StartStop_pushButton");
        f.test->Timeout();
        QCOMPARE(f.Find<QLabel>("lBaPG_PacketsSent_Value_label")->text(), QString("20480 bytes/s"));
        QCOMPARE(f.Find<QLabel>("lBaPG_PacketsRcvd_Value_label")->text(), QString("0 bytes/s"));
        f.test->Timeout();
        QCOMPARE(f.Find<QLabel>("lBaPG_PacketsSent_Value_label")->text(), QString("0 bytes/s"));
    }

    void patternGeneratorSendsNothing()
    {
        UsbFixture f;
        auto *button = f.Find<QPushButton>("lBaPG_StartStop_pushButton");
        f.Find<QComboBox>("lBaPG_Mode_comboBox")->setCurrentIndex(2);
        button->click();
        QCOMPARE(button->text(), QString("Stop"));
        button->click();
        QCOMPARE(button->text(), QString("Start"));
        QVERIFY(f.Find<QComboBox>("lBaPG_Mode_comboBox")->isEnabled());
        f.Received();
        QCOMPARE(f.sim->GetStats().testPackets, 0);
    }

    // A probe pulled mid-burst stops draining the transmit ring: the loop gives up waiting for a
    // slot now and then, so Stop returns; so does closing the bench with the burst running.
    void burstStopsOnARingThatNeverDrains()
    {
        for (const bool byClosing : {false, true}) {
            UsbFixture f;
            f.test->SetBurstPauseMs(0);
            f.test->SetSlotWaitMs(5);
            f.sim->SetOutStalled(true);
            f.Find<QComboBox>("lBaPG_Mode_comboBox")->setCurrentIndex(1);
            f.Click("lBaPG_StartStop_pushButton");
            // The ring is stuck once a transfer waits in the stalled probe; a slot wait can also
            // time out earlier, on a busy machine, while the ring still moves.
            QTRY_VERIFY_WITH_TIMEOUT(f.sim->GetStats().stalledOut > 0, Waits::ReplyMs);
            const int timedOutBefore = f.test->SlotWaitsTimedOut();
            QTRY_VERIFY_WITH_TIMEOUT(f.test->SlotWaitsTimedOut() > timedOutBefore, Waits::ReplyMs);
            if (byClosing) {
                f.bench.reset();
            } else {
                f.Click("lBaPG_StartStop_pushButton");
                QVERIFY(!f.test->IsBursting());
                QCOMPARE(f.Find<QPushButton>("lBaPG_StartStop_pushButton")->text(), QString("Start"));
            }
            QVERIFY(f.sim->GetStats().stalledOut > 0);
            f.sim->SetOutStalled(false);
        }
    }

    void settingsComeBack()
    {
        {
            UsbFixture f;
            f.Find<QLineEdit>("maxPacketSize_lineEdit")->setText("16");
            f.Find<QCheckBox>("disableShortPacket_checkBox")->setChecked(true);
            f.Find<QRadioButton>("connected_radioButton")->click();
            QCOMPARE(f.ReadBack(1) & 0xFE00, InitDevice::PacketSizeField(16, true));
            f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->setText(f.image);
            f.Click("FirmwareToRam_pushButton");
            AppPersistentSettings().setValue("check/image", f.image);
            f.sink.lines.clear();
            f.bench.reset();
            // The tab disconnects as it goes, since it connected.
            QCOMPARE(f.sink.lines.last(), QString("Device disconnected"));
        }
        UsbFixture again;
        QCOMPARE(again.Find<QLineEdit>("maxPacketSize_lineEdit")->text(), QString("16"));
        QVERIFY(again.Find<QCheckBox>("disableShortPacket_checkBox")->isChecked());
        QCOMPARE(again.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->text(),
                 AppPersistentSettings().value("check/image").toString());
    }

    // The tab as an engineer sees it after a detection, a RAM load and a few seconds of burst: the
    // texts in place and the sent curve drawn on the plot.
    void grabWithResults()
    {
        UsbFixture f;
        f.bench->resize(841, 499);
        f.bench->show();
        f.Click("usbBus_DetectDevices_pushButton");
        f.Find<QLineEdit>("cypressFirmwarePath_lineEdit")->setText(f.image);
        f.Click("FirmwareToRam_pushButton");
        f.Find<QComboBox>("lBaPG_Mode_comboBox")->setCurrentIndex(1);
        auto *plot = f.Find<NumericPlot>("numericPlot_widget");
        plot->Clear();
        for (int step = 0; step < 200; ++step) {
            f.tab->Throughput(uint(1024000 + 5000 * (step % 20)), 0);
            plot->Timeout();
        }
        const QImage shot = f.bench->grab().toImage();
        if (!qEnvironmentVariableIsEmpty("VEL_GRAB_DIR"))
            shot.save(qEnvironmentVariable("VEL_GRAB_DIR") + "/bench-usb-tab.png");
        QCOMPARE(f.Status(), QString("Firmware loaded successfully"));
        QCOMPARE(f.Find<QLabel>("lBaPG_PacketsSent_Value_label")->text(), QString("1119000 bytes/s"));
        // The sent curve: high in the plot's right quarter (the last 200 steps), on the time axis in
        // its left half (no history there yet).
        const QRect area(plot->mapTo(f.bench.get(), QPoint(0, 0)), plot->size());
        int leftTop = area.bottom(), rightTop = area.bottom();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.green() < 60 || c.green() < c.red() + 40 || c.green() < c.blue() + 40)
                    continue;
                if (x < area.center().x())
                    leftTop = qMin(leftTop, y);
                else if (x > area.right() - area.width() / 4)
                    rightTop = qMin(rightTop, y);
            }
        QVERIFY2(rightTop < leftTop - area.height() / 3, qPrintable(QString("%1 %2").arg(rightTop).arg(leftTop)));
    }

private:
    static QByteArray RandomBytesOf(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

QTEST_MAIN(UsbTabTest)
#include "tst_UsbTab.moc"
#include "moc_BenchFixture.cpp"
