// The nineteen-step link bring-up against the simulated probe and debug core: the healthy road over
// I2C and over a transceiver lane, the failures the bench's fault switches provoke, and the lane
// clock check.

#include "LinkBench.h"

#include "sim/probe/SimOscillator.h"

#include <QtTest>

// Runs BringUpLink on a worker taken from a LinkBench and compares the returned status, the
// pending messages and the simulated registers with fixed expectations. Every test opens a bench
// of its own, and faults or preset registers go in after Open and before the bring-up, so that
// opening itself meets a healthy probe. Where a test judges register writes, it empties the write
// record just before the call, so that only writes of the bring-up count. The connection state is
// read back from the AppRuntimeSettings singleton, which the bring-up code shares with the tests.
class TestLinkBringUp : public QObject
{
    Q_OBJECT

private slots:
    void healthyOverI2c();
    void healthyOverTransceiver();
    // Qt Test pairs the slots by name: faults_data fills the table, then faults runs once for each
    // row. Renaming one without the other breaks the pair.
    void faults_data();
    void faults();
    void laneClockDeviation_data();
    void laneClockDeviation();
    void memoryAlreadyInitialised();
};

void TestLinkBringUp::healthyOverI2c()
{
    LinkBench b;
    QVERIFY(b.Open());
    auto worker = b.Worker();
    worker->SetDfe(false);
    // Drops the writes recorded so far. The checks further down need the first recorded write to
    // be the first one of the bring-up.
    b.equipment.link->TakeWrites();
    QCOMPARE(worker->BringUpLink(), 0u);
    // The probe's oscillator runs at the reference clock the probe's transceivers need for the rate.
    const quint64 refClk = LinkTransceivers::Instance().Probe().RefClk();
    QVERIFY(refClk > 10000000 && refClk < 280000000);
    // The oscillator reports MHz and the reference clock is in Hz, hence the factor 1e6. The two
    // may differ by less than 9 kHz, so a small rounding of the programmed frequency passes.
    QVERIFY2(qAbs(b.equipment.oscillator->OutputMHz() * 1e6 - double(refClk)) < 9000.0,
             qPrintable(QString::number(b.equipment.oscillator->OutputMHz())));
    // The whole list is compared, so the order of the steps counts as well as their texts. The PLL
    // name is filled in at run time because either PLL may have been chosen. 206.25 MHz is the
    // line rate over 32: 6600 / 32.
    const QStringList expected = {
        "Set number of upstream links to 2.",
        "Selected the HDMI connection.",
        "Probe memory initialized.",
        "Set link equalisation to LPM mode.",
        "Oscillator successfully programmed.",
        "Clock output disabled.",
        "Reset the upstream VELDRIX IP link",
        QString("Selecting probe's %1.").arg(b.Link()->Upstream()->ProbeUsesQpll() ? "QPLL" : "CPLL"),
        "Probe upstream link configured.",
        "Link decoders enabled.",
        QString("Probe's %1 locked.").arg(b.Link()->Upstream()->ProbeUsesQpll() ? "QPLL" : "CPLL"),
        "VELDRIX IP upstream link ready.",
        "Probe's upstream link aligned.",
        "Link indices correctly assigned.\nLink S4 is mapped to index 0.\nLink S3 is mapped to index 1.\n"
        "Link S2 is unused.\nLink S1 is unused.",
        "The probe's expected transceiver interface clock for line rate 6.6 Gs/s is 206.25 MHz.",
        "Detected transceiver interface clock frequency for lane S3 is 206.25 MHz.",
        "Detected transceiver interface clock frequency for lane S4 is 206.25 MHz.",
        "Link with VELDRIX IP is up and running.",
    };
    QCOMPARE(Texts(worker->PendingMessages()), expected);
    for (const LinkMessage &m : worker->PendingMessages())
        QCOMPARE(m.level, 0u);
    QVERIFY(b.aligned);
    QVERIFY(AppRuntimeSettings::instance()->value("IP/Connected").toBool());

    // The link timer of 6.6 Gb/s, the link messages unmasked at the end, the core's link switched on.
    QCOMPARE(b.link.probe->Register(82), quint16(0x46EF));
    QCOMPARE(b.link.probe->Register(83), quint16(0x0004));
    // Bits 10 and 11 of register 245 mask the link messages, so both must be 0 again after a
    // successful bring-up.
    QCOMPARE(b.link.probe->Register(245) & 0x0C00, 0);
    QCOMPARE(b.link.probe->Register(246) & 0x0008, 0);
    // Of the two low bits, bit 1 must be set and bit 0 clear; the mask leaves the rest of the
    // core's register out of the comparison.
    QCOMPARE(b.core->Register(1) & 0x03, 0x02);
    // The messages were masked first, the flags cleared before they were unmasked.
    const QVector<SimProbeLink::RegisterWrite> writes = b.equipment.link->TakeWrites();
    // Calling first() on an empty vector is not allowed, so this has to come before the next two
    // checks.
    QVERIFY(!writes.isEmpty());
    QCOMPARE(int(writes.first().address), 245);
    QCOMPARE(writes.first().value, quint16(0x0C00));
    int clear = -1;
    int unmask = -1;
    // Each match overwrites the index before it, so the loop ends with the last write to 240 and
    // the last write of 0 to 245. An index left at -1 means the write never happened, and the
    // check after the loop then fails.
    for (int i = 0; i < writes.size(); ++i) {
        if (writes[i].address == 240)
            clear = i;
        if (writes[i].address == 245 && writes[i].value == 0)
            unmask = i;
    }
    // Index 0 is the masking write, so the clearing must come later than that and the unmasking
    // later still. With the order reversed, stale flags could raise messages as soon as the mask
    // is lifted.
    QVERIFY(clear > 0 && unmask > clear);
    // The rate count of the symmetric link at 6.6 Gb/s / 8: 801 MHz over 825 Mb/s / 32 gives 32.
    QVERIFY(b.Link()->Downstream()->SymLink());
    QCOMPARE(b.Link()->Downstream()->LinkRateDivision(), 8);
    // 825 / 32 is 25.78 MHz and 801 / 25.78 is about 31.07, so the expected count is the next
    // whole number up. Together with bit 8 the register reads 0x0120.
    QCOMPARE(b.link.probe->Register(42), quint16(0x0100 | 32));
}

void TestLinkBringUp::healthyOverTransceiver()
{
    LinkBench b(1);
    // Tells the simulation on which lane the core's downstream link sits. The bring-up has to find
    // it, and the checks below expect the same 2 in the settings and as the last lane used.
    b.equipment.link->SetDownstreamLane(2);
    QVERIFY(b.Open());
    auto worker = b.Worker();
    QCOMPARE(worker->BringUpLink(), 0u);
    const QStringList texts = Texts(worker->PendingMessages());
    QVERIFY(texts.contains("Selected the SFP connection."));
    QVERIFY(texts.contains("VELDRIX IP downstream link aligned."));
    // These two messages belong to the I2C road, where healthyOverI2c expects both; over a
    // transceiver lane neither may appear.
    QVERIFY(!texts.contains("Reset the upstream VELDRIX IP link"));
    QVERIFY(!texts.contains("VELDRIX IP upstream link ready."));
    QCOMPARE(texts.last(), QString("Link with VELDRIX IP is up and running."));
    // Within the mask, bits 0, 7 and 8 must be set and bits 1 and 2 clear. Other bits of the
    // register are not judged.
    QCOMPARE(b.link.probe->Register(19) & 0x0187, 0x0181);
    QCOMPARE(AppRuntimeSettings::instance()->value("IP/MgtDownStream/Link").toInt(), 2);
    // The core switched its link on through the lane, and later accesses take the same road.
    QCOMPARE(b.core->Register(1) & 0x02, 0x02);
    QCOMPARE(b.equipment.mgt->LastLane(), 2);
    // The bring-up has already sent bursts, so the ROM read is measured as a difference: it must
    // cost exactly one burst, of 178 words.
    const int bursts = b.equipment.mgt->Bursts();
    QCOMPARE(b.rom.Read(), 0u);
    QCOMPARE(b.rom.Version(), quint16(0x0104));
    QCOMPARE(b.equipment.mgt->Bursts(), bursts + 1);
    QCOMPARE(b.equipment.mgt->LastWords().size(), 178);
}

void TestLinkBringUp::faults_data()
{
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<QString>("lastText");

    QTest::newRow("three lanes aligned for two") << 0 << "lanes" << 0x80020603u
                                                 << "Failed to align probe's upstream link. (Error : 0x80020603).";
    QTest::newRow("cable out") << 0 << "cable" << 0x80020603u
                               << "Failed to align probe's upstream link. (Error : 0x80020603).";
    // The %1 stands for the PLL name, which is known only once the bench is open; faults() puts it
    // in.
    QTest::newRow("PLL unlocked") << 0 << "pll" << 0x80020604u << "Probe's %1 failed to lock (Error : 0x80020604).";
    QTest::newRow("configuration never done")
        << 0 << "config" << 0x80020D01u
        << "A timeout occured while configuring the probe's upstream link (Error : 0x80020d01).";
    // Both unused lanes claim index 3 here, whereas a healthy link reports them as unused. The row
    // below returns the same status, so only the text tells the two causes apart.
    QTest::newRow("mapping error") << 0 << "mapping" << 0x80020606u
                                   << "The VELDRIX IP version is not compatible with current VELDRIX probe version.\n"
                                      "Reason : link mapping error.\nLink S4 is mapped to index 0.\n"
                                      "Link S3 is mapped to index 1.\nLink S2 is mapped to index 3.\n"
                                      "Link S1 is mapped to index 3.\n"
                                      "Please regenerate the VELDRIX IP to solve the issue (Error : 0x80020606).";
    QTest::newRow("indices not assigned") << 0 << "indices" << 0x80020606u
                                          << "The VELDRIX IP version is not compatible with current VELDRIX probe "
                                             "version.\nReason : could not fully align link.\n";
    QTest::newRow("only DFE works, LPM programmed")
        << 0 << "dfe" << 0x80020603u << "Failed to align probe's upstream link. (Error : 0x80020603).";
    QTest::newRow("lane status unreadable")
        << 0 << "unreadable" << 0x80020603u << "Failed to align probe's upstream link. (Error : 0x80020603).";
    QTest::newRow("no line rate") << 0 << "rate" << 0x80020F01u
                                  << "Could not find a valid frequency to program the probe oscillator (Error : 0x80020f01).";
    QTest::newRow("core unreachable") << 0 << "core" << 0x80030204u
                                      << "Failed to reset the upstream VELDRIX IP link (Error : 0x80030204).";
    // The one row with link type 1, since a missing downstream lane matters only when the core is
    // reached over a transceiver.
    QTest::newRow("no downstream lane") << 1 << "downstream" << 0x80030103u
                                        << "Failed to align VELDRIX IP's' downstream link (Error : 0x80030103).";
}

void TestLinkBringUp::faults()
{
    QFETCH(int, linkType);
    QFETCH(QString, fault);
    QFETCH(quint32, status);
    QFETCH(QString, lastText);
    LinkBench b(linkType);
    QVERIFY(b.Open());
    // Every switch is derived from the row's fault name, so a row turns on one fault at most. The
    // names core, unreadable and rate match nothing in here and are handled by the statements
    // after it.
    b.SetFaults([&](SimProbeLink::Faults &f) {
        f.extraAlignedLanes = fault == "lanes" ? 1 : 0;
        f.cableOut = fault == "cable";
        f.pllUnlocked = fault == "pll";
        f.configurationNeverDone = fault == "config";
        f.mappingError = fault == "mapping";
        f.indicesNotAssigned = fault == "indices";
        f.noDownstreamLane = fault == "downstream";
        if (fault == "dfe")
            f.equalisation = SimProbeLink::Equalisation::DfeOnly;
    });
    b.core->SetUnreachable(fault == "core");
    // Shortens the read timeout, as this row has to sit through reads that get no answer.
    if (fault == "unreadable") {
        // Lane S4's status never answers: its read times out.
        b.link.mmr->SetReadTimeoutMs(50);
        // The original handler is fetched before it is replaced and copied into the lambda, so it
        // stays usable after this block ends. Reads of register 28 are swallowed and all others
        // passed on.
        const SimProbe::CommandHandler read = b.link.probe->CommandHandlerOf(0x19);
        b.link.probe->SetCommandHandler(0x19, [read](const quint16 *command, int words) {
            if (quint8(command[0]) != 28)
                read(command, words);
        });
    }
    if (fault == "rate")
        b.Link()->RefClock()->SetLineRate(0);
    auto worker = b.Worker();
    // Fixes the equalisation to LPM. The row in which only DFE works depends on this to fail.
    worker->SetDfe(false);
    QCOMPARE(worker->BringUpLink(), status);
    const LinkMessage last = worker->PendingMessages().last();
    // Level 2 marks an error, against 0 for plain progress and 1 for the clock warning.
    QCOMPARE(last.level, 2u);
    QCOMPARE(last.text, QString(lastText).replace("%1", b.Link()->Upstream()->ProbeUsesQpll() ? "QPLL" : "CPLL"));
    QVERIFY(!AppRuntimeSettings::instance()->value("IP/Connected").toBool());
    // The link messages stay masked after a failed bring-up.
    QCOMPARE(b.link.probe->Register(245) & 0x0C00, 0x0C00);
    // Without a line rate the link timer is written as 0.
    if (fault == "rate")
        QCOMPARE(b.link.probe->Register(82) | b.link.probe->Register(83), 0);
}

void TestLinkBringUp::laneClockDeviation_data()
{
    QTest::addColumn<int>("ppm");
    QTest::addColumn<bool>("warning");
    // The limit is 200 ppm, about 0.041 MHz at 206.25 MHz. The rows lie on both sides of it, and
    // the negative one shows that the size of the deviation counts, not its sign.
    QTest::newRow("exact") << 0 << false;
    QTest::newRow("150 ppm") << 150 << false;
    QTest::newRow("300 ppm") << 300 << true;
    QTest::newRow("-300 ppm") << -300 << true;
}

void TestLinkBringUp::laneClockDeviation()
{
    QFETCH(int, ppm);
    QFETCH(bool, warning);
    LinkBench b;
    QVERIFY(b.Open());
    b.SetFaults([&](SimProbeLink::Faults &f) { f.clockPpm = ppm; });
    auto worker = b.Worker();
    // A deviation never stops the bring-up.
    QCOMPARE(worker->BringUpLink(), 0u);
    int lanes = 0;
    for (const LinkMessage &m : worker->PendingMessages()) {
        if (!m.text.startsWith("Detected transceiver interface clock frequency"))
            continue;
        ++lanes;
        QCOMPARE(m.level, warning ? 1u : 0u);
        QCOMPARE(m.text.endsWith(" This is out of the required precision of 200 ppm."), warning);
    }
    // Without this count the loop would also pass if no lane had reported a clock at all. Two
    // upstream links give two messages.
    QCOMPARE(lanes, 2);
}

void TestLinkBringUp::memoryAlreadyInitialised()
{
    LinkBench b;
    QVERIFY(b.Open());
    // Bit 0 of register 72 tells the bring-up that the probe memory is ready, so it must skip the
    // start of the initialisation yet still report the step.
    b.link.probe->SetRegister(72, 0x0001);
    auto worker = b.Worker();
    b.equipment.link->TakeWrites();
    QCOMPARE(worker->BringUpLink(), 0u);
    QCOMPARE(Texts(worker->PendingMessages()).at(2), QString("Probe memory initialized."));
    for (const SimProbeLink::RegisterWrite &w : b.equipment.link->TakeWrites())
        QVERIFY2(w.address != 64, "memory initialisation started although done");
}

// Supplies a main() with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLinkBringUp)
#include "tst_LinkBringUp.moc"
