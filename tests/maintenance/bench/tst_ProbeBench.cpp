// The probe bench on a simulated probe: the register and packet tabs, the golden reconfiguration
// and the identification-ROM switch, checked against what the probe received.

#include "BenchFixture.h"

namespace {

// A packet-file block of the given count of words.
QByteArray Block(int words)
{
    // A text block in the form the packet tab reads: a start marker, one word per line, an end
    // marker. Block(2) gives the markers around two 0x0001 lines. As the words are alike, a test
    // that has to recognise one of them changes it afterwards.
    QByteArray block = "#StartOfPacket\n";
    for (int i = 0; i < words; ++i)
        block += "0x0001\n";
    return block + "#EndOfPacket\n";
}

} // namespace

// Every test builds its own Fixture, so registers, flashes, log lines and message boxes start
// anew. Two stores outlast a Fixture: the persistent settings, which init() clears, and the shared
// AppRuntimeSettings instance, which init() leaves alone. Widgets are looked up by object name, so
// renaming one in the bench's form breaks the tests that use it.
class ProbeBenchTest : public QObject
{
    Q_OBJECT

private slots:
    void oscillatorRecall()
    {
        Fixture f;
        auto *value = f.Find<QLineEdit>("oscValue_lineEdit");
        QCOMPARE(value->text(), QString("???"));
        QVERIFY(!f.Find<QPushButton>("oscWrite_pushButton")->isEnabled());
        f.Find<QPushButton>("recallFactory_pushButton")->click();
        QCOMPARE(value->text().toDouble(), 100.0);
        QVERIFY(f.Find<QPushButton>("oscWrite_pushButton")->isEnabled());
        QVERIFY(f.Find<QPushButton>("oscRead_pushButton")->isEnabled());
    }

    // Checks the widgets and also the control register as the probe holds it. Bits 14-12 carry the
    // mode, 5 for PWM and 1 for automatic; the low 12 bits carry the speed setting. The slider and
    // the field are usable in PWM mode only.
    void fanControls()
    {
        Fixture f;
        auto *slider = f.Find<QSlider>("fanSpeed_horizontalSlider");
        auto *speed = f.Find<QLineEdit>("fanSpeed_lineEdit");
        QVERIFY(!slider->isEnabled() && !speed->isEnabled());
        f.Find<QComboBox>("fanMode_comboBox")->setCurrentIndex(DebugFan::PwmMode);
        QVERIFY(slider->isEnabled() && speed->isEnabled());
        // The shift binds tighter than the mask, so this is (register >> 12) & 7.
        QCOMPARE(f.ReadBack(SimFan::ControlRegister) >> 12 & 7, 5); // PWM

        slider->setValue(40);
        QCOMPARE(speed->text(), QString("40"));
        // The mode bits are masked off, as only the speed setting is under test: 40 percent gives
        // 0x45B, 1115 in decimal.
        QCOMPARE(f.ReadBack(SimFan::ControlRegister) & 0x0FFF, 0x45B);

        // 300 cut to 8 bits is 44 percent.
        speed->setText("300");
        // setText() alone emits neither returnPressed nor editingFinished, so the Return key is
        // pressed to commit the entry as a user would.
        QTest::keyClick(speed, Qt::Key_Return);
        // Kept so that the typed 300 can be held against the slider's 44 without spelling out the
        // register value: 300 - 256 = 44.
        const quint16 at44 = f.ReadBack(SimFan::ControlRegister) & 0x0FFF;
        slider->setValue(44);
        QCOMPARE(f.ReadBack(SimFan::ControlRegister) & 0x0FFF, at44);

        f.Find<QComboBox>("fanMode_comboBox")->setCurrentIndex(0);
        QVERIFY(!slider->isEnabled());
        QCOMPARE(f.ReadBack(SimFan::ControlRegister) >> 12 & 7, 1); // automatic
    }

    // Calls the polling slot directly instead of waiting for the timer, so the test takes no
    // polling interval and each reading happens at a known point.
    void fanTachPolling()
    {
        Fixture f;
        // A fixed tach count makes the displayed text predictable: a count of 100 shows as 1.500.
        f.conn.Devices(Port).fan->OverrideCount(100);
        auto *button = f.Find<QPushButton>("startStopTachPolling_pushButton");
        button->click();
        QCOMPARE(button->text(), QString("Stop Polling"));
        QVERIFY(f.bench->FanController()->IsPolling());
        f.bench->FanController()->TachPollingTimeout(); // one tick of the polling timer
        QCOMPARE(f.Find<QLabel>("fanTachValue_label")->text(), QString("1.500"));
        // A failed tach read keeps the last text.
        f.Mute(true);
        // The muted probe lets this read run into its short time-out. The label still has to show
        // 1.500 afterwards, and polling goes on until the button is pressed again.
        f.bench->FanController()->TachPollingTimeout();
        QCOMPARE(f.Find<QLabel>("fanTachValue_label")->text(), QString("1.500"));
        f.Mute(false);
        button->click();
        QCOMPARE(button->text(), QString("Start Polling"));
        QVERIFY(!f.bench->FanController()->IsPolling());
    }

    // Feeds known raw codes through the simulated registers and compares the displayed texts. The
    // FPGA values come from the XADC by way of registers 8 and 10, the device temperature from an
    // I2C device at address 0x48.
    void sensorReadings()
    {
        Fixture f;
        // Raw codes by XADC channel, left-aligned in 16 bits. Channel 0 is the temperature: 40000
        // * 503.975 / 65536 - 273.15 = 34.45, shown as 34.4. The supplies are code * 3 V / 65536:
        // 0x5550 is 21840 and gives 999.756 mV, 0x8000 gives 1500 mV, 0x4000 gives 750 mV.
        const QMap<int, quint16> xadc{{0, 0x9C40}, {1, 0x5550}, {2, 0x8000}, {6, 0x4000}};
        // The hook below takes a raw pointer. A captured shared_ptr would sit inside the very
        // probe it points to and keep that probe alive for good.
        SimProbe *probe = f.sim.get();
        // Register 10 returns the code of the channel selected in the low 7 bits of register 8,
        // and only while both bits of 0x0280 are set there. With either bit clear, or with a
        // channel not in the map, it reads 0, so a wrongly built control word shows up as a wrong
        // text.
        f.sim->SetRegisterReadHook(10, [probe, xadc](quint8, quint16) {
            const quint16 control = probe->Registers().Stored(8);
            return (control & 0x0280) == 0x0280 ? xadc.value(control & 0x7F, 0) : quint16(0);
        });
        auto board = std::make_shared<SimI2cMemory>();
        // The device temperature is a signed byte: 0xFB is 251, and 251 - 256 = -5. Read as
        // unsigned it would show 251 degrees.
        board->Set(0, 0xFB);
        f.sim->AttachI2cDevice(SimI2cBus::AheadOfSwitch, 0x48, board);
        f.Find<QPushButton>("refresh_pushButton")->click();
        QCOMPARE(f.Find<QLineEdit>("tempFPGA_lineEdit")->text(), QString("34.4 °C"));
        QCOMPARE(f.Find<QLineEdit>("tempDevice_lineEdit")->text(), QString("-5 °C"));
        QCOMPARE(f.Find<QLineEdit>("vccInt_lineEdit")->text(), QString("999.756 mV"));
        QCOMPARE(f.Find<QLineEdit>("vccAux_lineEdit")->text(), QString("1500 mV"));
        QCOMPARE(f.Find<QLineEdit>("vccBRAM_lineEdit")->text(), QString("750 mV"));

        // Failed readings say so instead of showing -273.15 degrees, 0 V or a status code.
        f.Mute(true);
        // The fields still hold the good readings from the first refresh, so "error" can only come
        // from this second one.
        f.Find<QPushButton>("refresh_pushButton")->click();
        for (const char *name : {"tempFPGA_lineEdit", "tempDevice_lineEdit", "vccInt_lineEdit", "vccAux_lineEdit",
                                 "vccBRAM_lineEdit"})
            QCOMPARE(f.Find<QLineEdit>(name)->text(), QString("error"));
    }

    // The text keeps one decimal and cuts the rest towards zero, so -12.36 becomes -12.3 and not
    // -12.4. A value that cuts to nothing shows as plain 0, without a minus sign.
    void sensorTexts_data()
    {
        QTest::addColumn<float>("celsius");
        QTest::addColumn<QString>("text");
        QTest::newRow("truncated, not rounded") << 34.49f << "34.4 °C";
        QTest::newRow("below zero") << -12.36f << "-12.3 °C";
        QTest::newRow("just below zero") << -0.05f << "0 °C";
    }

    void sensorTexts()
    {
        QFETCH(float, celsius);
        QFETCH(QString, text);
        QCOMPARE(DebugSensors::TemperatureText(0, celsius), text);
    }

    // Polling needs two conditions at once: the Sensors tab is current and the mode is continuous.
    // The steps change one condition at a time and expect polling to follow immediately, whichever
    // of the two changed.
    void sensorsPollOnlyWhileShownInContinuousMode()
    {
        Fixture f;
        auto *tabs = f.Find<QTabWidget>("tabWidget");
        auto *mode = f.Find<QComboBox>("refreshMode_comboBox");
        DebugSensors *sensors = f.bench->SensorsController();
        tabs->setCurrentIndex(ProbeBench::SensorsTab);
        QVERIFY(!sensors->IsPolling()); // manual mode
        mode->setCurrentIndex(DebugSensors::ContinuousMode);
        QVERIFY(sensors->IsPolling()); // at once, not at the next tab change
        tabs->setCurrentIndex(ProbeBench::CommandPacketTab);
        QVERIFY(!sensors->IsPolling());
        tabs->setCurrentIndex(ProbeBench::SensorsTab);
        QVERIFY(sensors->IsPolling());
        mode->setCurrentIndex(0);
        QVERIFY(!sensors->IsPolling());
    }

    // Qt Test calls init() before every test function and every data row, wherever it is declared.
    // Without the clearing, file paths and register fields saved by one test would fill the next
    // bench's fields; spiFlashUpdateWithoutFile, for one, needs an empty image path.
    void init() { AppPersistentSettings().clear(); }

    // Other tests select tabs by ProbeBench constants or by index 0, so a moved page would make
    // them work on the wrong tab. This test pins the order.
    void tabsInOrder()
    {
        Fixture f;
        auto *tabs = f.Find<QTabWidget>("tabWidget");
        QStringList pages, texts;
        for (int i = 0; i < tabs->count(); ++i) {
            pages << tabs->widget(i)->objectName();
            texts << tabs->tabText(i);
        }
        QCOMPARE(pages, QStringList({"usbAndCypress_tab", "mmrAccess_tab", "cmdPacket_tab", "oscillator_tab",
                                     "fan_tab", "sensors_tab", "spiFlash_tab", "ipRom_tab", "reconfig_tab",
                                     "mictor_tab"}));
        // In a tab text "&&" stands for one visible ampersand; a single one would mark a shortcut
        // letter.
        QCOMPARE(texts, QStringList({"USB && Cypress", "MMR Access", "Command Packet", "Oscillator", "Fan",
                                     "Sensors", "SPI Flash", "IP ROM", "Reconfigure to Golden", "Mictor Board"}));
        QCOMPARE(tabs->currentIndex(), 0);
        // Each page grabbed for a look: every control of the page laid out.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            // The pictures go to the temporary folder for a person to look at. No check compares
            // them.
            const QImage image = f.bench->grab().toImage();
            image.save(QDir::temp().filePath(QString("veldrix_bench_%1.png").arg(pages.at(i))));
        }
    }

    // wr, wrm and rd lines go out in one packet; the masked write's third field is the value and
    // the fourth the mask.
    void mmrScriptOneOfEach()
    {
        Fixture f;
        // A starting value that none of the script's lines produces, so a write that did not
        // arrive would show in the read-back.
        f.sim->SetRegister(0x20, 0x5555);
        f.ExecuteMmr(f.WriteFile("a.mmr", "wr 20 1234\nwrm 0x20 00f0 0ff0\nrd 20\n"));
        const auto packets = f.Received();
        QCOMPARE(packets.size(), 1);
        const QVector<quint16> &w = packets.at(0);
        // Words 0 and 1 are the header, so the commands start at word 2. The high byte is the
        // command (0x11 write, 0x12 masked write, 0x19 read) and the low byte the register. In the
        // packet the mask 0x0ff0 comes before the value 0x00f0, the reverse of their order in the
        // script.
        QCOMPARE(w.mid(2, 6), QVector<quint16>({0x1120, 0x1234, 0x1220, 0x0ff0, 0x00f0, 0x1920}));
        // 0x1234 with bits 11-4 replaced by those of 0x00f0.
        QCOMPARE(f.ReadBack(0x20), quint16(0x10f4));
        QVERIFY(f.boxes.boxes.isEmpty());
    }

    // 300 writes of two words take 1200 bytes, more than the 1024 of one packet, so the script has
    // to be split. The test counts the writes in each packet and checks that none is lost and that
    // every packet but the last is full.
    void mmrScriptSplitsIntoFullPackets()
    {
        Fixture f;
        QByteArray script;
        for (int i = 0; i < 300; ++i)
            script += QByteArray("wr 21 ") + QByteArray::number(i, 16) + "\n";
        f.ExecuteMmr(f.WriteFile("long.mmr", script));
        const auto packets = f.Received();
        QVERIFY(packets.size() >= 2);
        int writes = 0;
        for (int p = 0; p < packets.size(); ++p) {
            int inPacket = 0;
            // Steps from command to command and stops at the first word that is not a write to
            // register 0x21. The bound keeps the value word i + 1 below word 511, which holds the
            // sum.
            for (int i = 2; i + 1 < 511 && packets.at(p).at(i) == 0x1121; i += 2)
                ++inPacket;
            // Words 0, 1, the commands and the sum: a packet is closed once fewer than 8 bytes are free.
            if (p + 1 < packets.size())
                QVERIFY2(1024 - 2 * (3 + 2 * inPacket) < 8, qPrintable(QString::number(inPacket)));
            // By the rule above, 252 writes leave 1024 - 2 * 507 = 10 bytes, room for more, while
            // 253 leave 6 and close the packet. The 300 writes thus go out as 253 and 47.
            writes += inPacket;
        }
        QCOMPARE(writes, 300);
        // The last line of the script writes 299, so this value also shows that the packets were
        // executed in the order of the file.
        QCOMPARE(f.ReadBack(0x21), quint16(299));
    }

    // Lines are numbered from 1, the command word counts as a field, and commands are
    // case-sensitive. An empty line is refused as well, as a command with an empty name.
    void mmrScriptRefusals_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("commandsSent");
        QTest::newRow("capitals") << QByteArray("WR 20 1\n") << "Invalid command 'WR' on line 1." << 0;
        QTest::newRow("short write after a good line")
            << QByteArray("wr 22 7\nwr 20\nwr 20 9\n") << "Command 'wr' on line 2 needs 3 fields, the line has 2." << 1;
        QTest::newRow("short masked write") << QByteArray("wrm 20 1\n")
                                            << "Command 'wrm' on line 1 needs 4 fields, the line has 3." << 0;
        QTest::newRow("empty line") << QByteArray("\n") << "Invalid command '' on line 1." << 0;
    }

    void mmrScriptRefusals()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, box);
        QFETCH(int, commandsSent);
        Fixture f;
        f.sim->SetRegister(0x20, 0x4444);
        f.ExecuteMmr(f.WriteFile("bad.mmr", script));
        QCOMPARE(f.boxes.boxes.size(), 1);
        QCOMPARE(f.boxes.boxes.at(0).title, QString("MMR file error"));
        QCOMPARE(f.boxes.boxes.at(0).text, box);
        // This counts packets, not commands. The two agree because no script here has more than
        // one good line ahead of the bad one.
        QCOMPARE(f.Received().size(), commandsSent);
        QCOMPARE(f.ReadBack(0x20), quint16(0x4444));
    }

    // The path lies in the fixture's own temporary folder and no file is written there, so opening
    // it has to fail. The box must name the full path.
    void mmrMissingFile()
    {
        Fixture f;
        const QString path = f.folder.filePath("none.mmr");
        f.ExecuteMmr(path);
        QCOMPARE(f.boxes.boxes.size(), 1);
        QCOMPARE(f.boxes.boxes.at(0).text, QString("Failed to open file \"%1\".").arg(path));
    }

    // Addresses and data are typed in hexadecimal. The log line of a write shows them as typed,
    // that of a read pads them to two and four digits: A becomes 0a, and 0xff becomes 00ff.
    void manualWriteAndRead()
    {
        Fixture f;
        f.Find<QLineEdit>("writeAddress_lineEdit")->setText("3");
        f.Find<QLineEdit>("writeData_lineEdit")->setText("ff");
        f.Find<QPushButton>("write_pushButton")->click();
        QCOMPARE(f.sink.lines.last(), QString("Written ff at address 3"));
        QCOMPARE(f.ReadBack(3), quint16(0xff));

        f.sim->SetRegister(0x0a, 0x00ff);
        f.Find<QLineEdit>("readAddress_lineEdit")->setText("A");
        f.Find<QPushButton>("read_pushButton")->click();
        QCOMPARE(f.Find<QLineEdit>("readData_lineEdit")->text(), QString("00ff"));
        QCOMPARE(f.sink.lines.last(), QString("Read MMR at 0a -> 00ff"));
        // Ordinary lines are logged at level 0, errors at level 2; the packet tests pick out
        // errors by the same level.
        QCOMPARE(f.sink.levels.last(), 0u);

        // A read without reply: an error line, the field keeps its text.
        f.Mute(true);
        f.Find<QPushButton>("read_pushButton")->click();
        QCOMPARE(f.sink.levels.last(), 2u);
        QVERIFY2(f.sink.lines.last().contains("0x80020401"), qPrintable(f.sink.lines.last()));
        QCOMPARE(f.Find<QLineEdit>("readData_lineEdit")->text(), QString("00ff"));
        f.Mute(false);

        // The fields come back from the saved settings, in hexadecimal.
        Fixture again;
        // The first bench still exists at this point, so the fields must have been saved while it
        // was in use and not on its destruction. The address typed as "A" returns as "a".
        QCOMPARE(again.Find<QLineEdit>("writeAddress_lineEdit")->text(), QString("3"));
        QCOMPARE(again.Find<QLineEdit>("writeData_lineEdit")->text(), QString("ff"));
        QCOMPARE(again.Find<QLineEdit>("readAddress_lineEdit")->text(), QString("a"));
    }

    // Text ahead of the start marker and an unknown # line inside the block are both skipped,
    // leaving three words. The bench adds the header checksum and the packet sum itself; the file
    // holds neither.
    void packetBlock()
    {
        Fixture f;
        f.ExecutePacket(f.WriteFile("a.pkt", "-- a comment\n#StartOfPacket\n0x0007\n0x0800\n#note\n0xabcd\n"
                                             "#EndOfPacket\n"));
        const auto packets = f.Received();
        QCOMPARE(packets.size(), 1);
        const QVector<quint16> &w = packets.at(0);
        QCOMPARE(w.at(0), quint16(0x0007));
        QCOMPARE(w.at(1), quint16(PacketEncoder::HeaderChecksum(0x0007, 0x0800) << 12 | 0x0800));
        // Makes sure the checksum for this header is not zero. With a zero checksum the comparison
        // above would also hold for the word exactly as it stands in the file.
        QVERIFY(w.at(1) & 0xF000);
        QCOMPARE(w.at(2), quint16(0xabcd));
        QCOMPARE(w.at(511), PacketEncoder::PacketSum(w.constData()));
        // The log shows the second word as 0x0800, as in the file, without the checksum in its top
        // four bits.
        QVERIFY(f.sink.lines.contains("\nSent packet 0x0007  0x0800  0xabcd  "));
        QVERIFY(f.sink.At(2).isEmpty());
    }

    // The first two characters are dropped as the prefix without a look at what they are, then up
    // to four hexadecimal digits are taken. "1234" therefore becomes 0x34, and "0x123456" becomes
    // 0x1234. Text that is no number gives 0, not an error.
    void packetWordForms_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("word");
        QTest::newRow("no prefix loses two digits") << "1234" << 0x0034;
        QTest::newRow("cut to four digits") << "0x123456" << 0x1234;
        QTest::newRow("invalid") << "0xzz" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("tab after the word") << " 0x00ff\tcount" << 0x00ff;
    }

    void packetWordForms()
    {
        QFETCH(QString, field);
        QFETCH(int, word);
        QCOMPARE(DebugCommandPacket::ParseWord(field), quint16(word));
    }

    // Malformed files never leave the transmit lock taken: each gives an error line, an unfinished
    // block is not sent, and the register read after it goes through.
    // A block of as many words as a packet holds before its sum fills it and is sent whole.
    void fullPacketBlock()
    {
        Fixture f;
        QByteArray file = Block(DebugCommandPacket::MaxBlockWords);
        // Marks the last word, so the check of word 510 shows that it was neither dropped nor
        // overwritten by the sum in word 511. The 6 is the length of "0x0001".
        file.replace(file.lastIndexOf("0x0001"), 6, "0x0bcd");
        f.ExecutePacket(f.WriteFile("full.pkt", file));
        QVERIFY(f.sink.At(2).isEmpty());
        const auto packets = f.Received();
        QCOMPARE(packets.size(), 1);
        QCOMPARE(packets.at(0).at(510), quint16(0x0bcd));
        QCOMPARE(packets.at(0).at(511), PacketEncoder::PacketSum(packets.at(0).constData()));
    }

    void malformedPacketFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("sent");
        QTest::newRow("600 words") << Block(600) << 0;
        QTest::newRow("512 words, one past the packet") << Block(512) << 0;
        // The repeated start marker is reported, yet one packet still goes out at the end marker.
        // Only the number of packets is checked, not which words it holds.
        QTest::newRow("two start markers") << QByteArray("#StartOfPacket\n0x0001\n#StartOfPacket\n0x0002\n0x0800\n"
                                                         "#EndOfPacket\n")
                                           << 1;
        QTest::newRow("ends inside a block") << QByteArray("#StartOfPacket\n0x0001\n") << 0;
        QTest::newRow("end marker outside") << QByteArray("#EndOfPacket\n") << 0;
    }

    void malformedPacketFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, sent);
        Fixture f;
        f.sim->SetRegister(0x30, 0x1357);
        f.ExecutePacket(f.WriteFile("bad.pkt", file));
        // Exactly one error line per file, so even the 600-word block, far beyond the limit, must
        // not report every extra word.
        QCOMPARE(f.sink.At(2).size(), 1);
        QVERIFY(f.sink.At(2).at(0).startsWith("Packet error: "));
        // Received() first does a register read of its own. That read and the one below need the
        // transmit path, so a lock left taken by the failed file would show here.
        QCOMPARE(f.Received(0x30).size(), sent);
        QCOMPARE(f.ReadBack(0x30), quint16(0x1357));
    }

    // Emits the connection's signal directly, so no packet has to come from the probe. The log is
    // checked right after each emit, without an event loop, which relies on the bench's slot
    // running within the emit.
    void receivedPacketsOnlyWhileTheTabIsShown()
    {
        Fixture f;
        quint16 packet[512] = {};
        packet[0] = 0x1234;
        packet[511] = 0xbeef;
        auto *tabs = f.Find<QTabWidget>("tabWidget");
        PacketIntf *intf = f.conn.intf->GetPacketIntf();
        emit intf->ReceivedPacket(packet);
        QVERIFY(f.sink.lines.isEmpty());
        tabs->setCurrentIndex(ProbeBench::CommandPacketTab);
        emit intf->ReceivedPacket(packet);
        QCOMPARE(f.sink.lines.size(), 1);
        QVERIFY(f.sink.lines.at(0).startsWith("Received packet\n1234\n0000\n"));
        QVERIFY(f.sink.lines.at(0).endsWith("\nbeef\n"));
        // One line break after the heading and one after each of the 512 words.
        QCOMPARE(f.sink.lines.at(0).count('\n'), 513);
        tabs->setCurrentIndex(0);
        emit intf->ReceivedPacket(packet);
        QCOMPARE(f.sink.lines.size(), 1);
    }

    // The button sends one packet with these four words behind the two header words, and logs
    // nothing.
    void reconfigureToGolden()
    {
        Fixture f;
        f.Find<QPushButton>("reconfigToGolden_pushButton")->click();
        const auto packets = f.Received();
        QCOMPARE(packets.size(), 1);
        QCOMPARE(packets.at(0).mid(2, 4), QVector<quint16>({0x3280, 0x0000, 0x0000, 0x8003}));
        QVERIFY(f.sink.lines.isEmpty());
    }

    // The image type picks the start address: the factory image lies at 0, the application image 8
    // MiB further up at 0x800000. The application image is the preselected type.
    void spiFlashUpdate_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<quint32>("address");
        QTest::newRow("factory image") << 0 << 0u;
        QTest::newRow("application image") << 1 << 0x800000u;
    }

    void spiFlashUpdate()
    {
        QFETCH(int, type);
        QFETCH(quint32, address);
        Fixture f;
        // Has to come before the click: it installs the simulated flashes and gives the flash
        // worker the virtual clock, on which erase times and pauses pass without real waiting.
        f.VirtualFlashes();
        auto *combo = f.Find<QComboBox>("firmwareType_comboBox");
        QCOMPARE(combo->currentIndex(), 1);
        combo->setCurrentIndex(type);
        const QByteArray image = RandomBytes(3000);
        f.Find<QLineEdit>("imageFile_lineEdit")->setText(f.WriteFile("image.bit", image));
        f.Find<QPushButton>("firmwareUpdate_pushButton")->click();
        // Read straight after click(), so the click has to return only once the update has ended.
        // A change that lets it return early breaks this test and the other flash tests.
        QCOMPARE(f.Find<QLabel>("upgradeState_label")->text(), QString("Done"));
        QCOMPARE(f.Find<QProgressBar>("firmwareUpdate_progressBar")->value(), 100);
        QCOMPARE(f.probeFlash->Contents(address, quint32(image.size())), image);
        QVERIFY(f.Find<QPushButton>("firmwareUpdate_pushButton")->isEnabled());
        // The Mictor tab is not the one programming.
        QCOMPARE(f.Find<QLabel>("status_label")->text(), QString("-"));
    }

    // The image path is empty because init() cleared the saved one. The update must fail with the
    // progress at 0 and give the button back for another try.
    void spiFlashUpdateWithoutFile()
    {
        Fixture f;
        f.VirtualFlashes();
        f.Find<QPushButton>("firmwareUpdate_pushButton")->click();
        QCOMPARE(f.Find<QLabel>("upgradeState_label")->text(), QString("Failed!"));
        QCOMPARE(f.Find<QProgressBar>("firmwareUpdate_progressBar")->value(), 0);
        QVERIFY(f.Find<QPushButton>("firmwareUpdate_pushButton")->isEnabled());
    }

    // The board's flash is reached through the probe while bit 14 of register 48 is set. The test
    // checks that the image lands there, that the probe's own flash keeps its content, and that
    // the bit and the read switch are put back at the end.
    void mictorConfigure()
    {
        Fixture f;
        f.VirtualFlashes();
        const QByteArray factory = RandomBytes(4096);
        // Known content over the whole range a misdirected 2000-byte image would hit, so a write
        // to the wrong flash cannot go unnoticed.
        f.probeFlash->SetContents(0, factory);
        const QByteArray config = RandomBytes(2000);
        f.Find<QLineEdit>("binFile_lineEdit")->setText(f.WriteFile("board.bin", config));

        // While the flash works: bit 14 set, flash reads off, the button disabled.
        QStringList during;
        // The two final texts are left out, as the rule concerns only the time while the flash
        // works. The register is looked up in the simulated probe, which sends no packet into the
        // running flash traffic.
        QObject::connect(f.conn.intf->GetSPIFlash(), &SPIFlash::Status, [&](const QString &text, uint) {
            if (text == "Done" || text == "Failed!")
                return;
            during << QString("%1 %2 %3")
                          .arg(text)
                          .arg(bool(f.sim->Registers().Stored(48) & 0x4000))
                          .arg(AppRuntimeSettings::instance()->value("Spi/DisableRead").toBool());
        });
        auto *button = f.Find<QPushButton>("configure_pushButton");
        button->click();
        QVERIFY(!during.isEmpty());
        // Both forms of a true value are accepted, since the text depends on which arg() overload
        // takes the bool.
        for (const QString &line : during)
            QVERIFY2(line.endsWith(" 1 1") || line.endsWith(" true true"), qPrintable(line));
        QCOMPARE(f.Find<QLabel>("status_label")->text(), QString("Done"));
        QCOMPARE(f.Find<QProgressBar>("progressBar")->value(), 100);
        QCOMPARE(f.mictorFlash->Contents(0, quint32(config.size())), config);
        QCOMPARE(f.probeFlash->Contents(0, quint32(factory.size())), factory);
        QCOMPARE(f.ReadBack(48) & 0x4000, 0);
        QCOMPARE(AppRuntimeSettings::instance()->value("Spi/DisableRead").toBool(), false);
        QVERIFY(button->isEnabled());
    }

    // A probe whose register 48 does not keep bit 14 would send the image to its own flash: the
    // configuration stops before writing anything.
    void mictorWithoutSelectBit()
    {
        Fixture f;
        f.VirtualFlashes();
        const QByteArray factory = RandomBytes(4096);
        f.probeFlash->SetContents(0, factory);
        // Every read of register 48 comes back with bit 14 clear, so the bench can notice the
        // missing bit only by reading the register after writing it.
        f.sim->SetRegisterReadHook(48, [](quint8, quint16 stored) { return quint16(stored & ~0x4000); });
        f.sim->SetRegisterWriteHook(48, [](quint8, quint16, quint16) {});
        f.Find<QLineEdit>("binFile_lineEdit")->setText(f.WriteFile("board.bin", RandomBytes(2000)));
        f.Find<QPushButton>("configure_pushButton")->click();
        QCOMPARE(f.Find<QLabel>("status_label")->text(), QString("Failed!"));
        QCOMPARE(f.Find<QProgressBar>("progressBar")->value(), 0);
        QCOMPARE(f.probeFlash->Contents(0, quint32(factory.size())), factory);
        // 0xFF is the erased state of flash, so the board's flash was not written either.
        QCOMPARE(f.mictorFlash->Contents(0, 16), QByteArray(16, char(0xFF)));
        QCOMPARE(AppRuntimeSettings::instance()->value("Spi/DisableRead").toBool(), false);
        QVERIFY(f.Find<QPushButton>("configure_pushButton")->isEnabled());
    }

    // Configure pressed on the Mictor tab while the SPI flash tab's update waits for the flash: the
    // update still lands in the probe's own flash and the Mictor board's flash stays blank.
    void mictorConfigureWhileTheProbeFlashIsBusy()
    {
        Fixture f;
        f.VirtualFlashes();
        const QByteArray image = RandomBytes(3000);
        // The factory image goes to address 0, where the board's image would go too. If the two
        // runs got mixed up, they would meet at the same address and the comparisons below would
        // fail.
        f.Find<QComboBox>("firmwareType_comboBox")->setCurrentIndex(0);
        f.Find<QLineEdit>("imageFile_lineEdit")->setText(f.WriteFile("image.bit", image));
        f.Find<QLineEdit>("binFile_lineEdit")->setText(f.WriteFile("board.bin", RandomBytes(2000)));
        auto *configure = f.Find<QPushButton>("configure_pushButton");
        bool pressed = false;
        // Passing the button as context runs the lambda in the button's thread, where widgets may
        // be used. The flag limits it to the first status message; without it each later one would
        // press Configure again.
        QObject::connect(f.conn.intf->GetSPIFlash(), &SPIFlash::Status, configure, [&](const QString &, uint) {
            if (!pressed) {
                pressed = true;
                configure->click();
            }
        });
        f.Find<QPushButton>("firmwareUpdate_pushButton")->click();
        QVERIFY(pressed);
        QCOMPARE(f.Find<QLabel>("upgradeState_label")->text(), QString("Done"));
        QCOMPARE(f.probeFlash->Contents(0, quint32(image.size())), image);
        QCOMPARE(f.mictorFlash->Contents(0, 16), QByteArray(16, char(0xFF)));
        QCOMPARE(f.ReadBack(48) & 0x4000, 0);
        QCOMPARE(AppRuntimeSettings::instance()->value("Spi/DisableRead").toBool(), false);
        // The second request is refused, not queued. Had it set bit 14 during the update, the rest
        // of the probe's image would have gone to the board's flash.
        QCOMPARE(f.Find<QLabel>("status_label")->text(), QString("Failed!"));
        QVERIFY(configure->isEnabled());
    }

    // The setting lives in the shared AppRuntimeSettings, which init() does not clear, so the key
    // may already be there. The unchecked default is therefore tested only when it is absent. Two
    // clicks cover both directions of the switch.
    void ipRomCheckSwitch()
    {
        const QString key = "IP/Rom/DisableCheck";
        AppRuntimeSettings *store = AppRuntimeSettings::instance();
        {
            Fixture f;
            auto *box = f.Find<QCheckBox>("disableIpRomCheck_checkBox");
            if (!store->contains(key)) {
                QVERIFY(!box->isChecked());
                QVERIFY(!store->contains(key)); // nothing stored until clicked
            }
            box->click();
            QCOMPARE(store->value(key).toBool(), box->isChecked());
            box->click();
            QCOMPARE(store->value(key).toBool(), box->isChecked());
        }
        for (const bool stored : {true, false}) {
            // Stored before the Fixture is built, because a new bench takes the box's state from
            // the setting. False comes last, so the check is not left disabled for whatever runs
            // afterwards.
            store->setValue(key, stored);
            Fixture f;
            QCOMPARE(f.Find<QCheckBox>("disableIpRomCheck_checkBox")->isChecked(), stored);
        }
    }
};

// The bench consists of widgets and needs the QApplication this macro creates. The two moc files
// follow because Q_OBJECT classes stand in this source and in the fixture header; without them the
// program does not link.
QTEST_MAIN(ProbeBenchTest)
#include "tst_ProbeBench.moc"
#include "moc_BenchFixture.cpp"
