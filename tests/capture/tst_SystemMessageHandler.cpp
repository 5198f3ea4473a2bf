// Probe MMR Error messages: the texts of the error and warning flags, the diagnostic reports they
// call for (read from the simulated probe), the link errors passed on, and the acknowledgements.

#include "LinkBench.h"
#include "capture/link/SystemMessageHandler.h"
#include "probe/transport/MessageDispatcherWorker.h"
#include "sim/bus/SimMessage.h"

#include <QtTest>


namespace {

// Milliseconds, used both for the probe's reply timeouts and for the waits of the tests; a passing
// test does not wait this long.
constexpr int Generous = 20000;

// Connects the handler to the simulated link and records what it emits. Entry n of levels belongs
// to entry n of logged, so the two lists must be filled together. Tests either let the probe send
// a message through the dispatcher or call handler.Message directly with one they have made.
struct HandlerBench : LinkBench
{
    // The link and txCtrl objects come from the base class, which is constructed before this
    // member and destroyed after it.
    SystemMessageHandler handler{Link()->Connector(), link.mmr.get(), &txCtrl};
    QStringList logged;
    QList<quint32> levels;
    QList<ErrorInfo> errors;
    int messages = 0;

    HandlerBench()
    {
        // No probe here ever fails to answer: waits for replies may be long on a loaded machine.
        link.mmr->SetReadTimeoutMs(Generous);
        link.i2c->SetReplyTimeoutMs(Generous);
        oscillator.SetRecallTimeoutMs(Generous);
        QObject::connect(&handler, &SystemMessageHandler::Log, [this](const QString &t, quint32 level, bool box) {
            // A failing QVERIFY returns from this lambda only: the test is marked as failed, but
            // it runs on with the text missing from both lists.
            QVERIFY(!box);
            logged << t;
            levels << level;
        });
        QObject::connect(&handler, &SystemMessageHandler::Error, [this](ErrorInfo e) { errors << e; });
        // With the handler as context object, the lambda runs in the handler's thread. A message
        // emitted from another thread is queued and arrives only while the test runs its event
        // loop, as the QTRY macros do.
        QObject::connect(link.messages->Worker(), &MessageDispatcherWorker::Message, &handler,
                         [this](const MessageType &m) {
                             // Compares bits 4 to 11 of the second word: 0x01F0, for example,
                             // gives 0x1F and is counted. For a message of one word value(1)
                             // yields 0, so it is not counted, yet it still goes to the handler.
                             if (((m.value(1) >> 4) & 0xFF) == 0x1F)
                                 ++messages;
                             handler.Message(m);
                         });
    }

    // Brings the link up so that the link messages are unmasked and the lanes report.
    bool LinkUp()
    {
        auto worker = Worker();
        return worker->BringUpLink() == 0;
    }

    // Returns the writes to the three acknowledgement registers in the order they reached the
    // probe and leaves out other writes, such as those of the bring-up. The read has to come
    // first, or acknowledgements still on their way would be missed.
    QVector<SimProbeLink::RegisterWrite> Acks()
    {
        quint16 flush = 0; // a read answers after every write sent before it
        link.mmr->Read(240, &flush);
        QVector<SimProbeLink::RegisterWrite> acks;
        for (const SimProbeLink::RegisterWrite &w : equipment.link->TakeWrites())
            if (w.address == 240 || w.address == 241 || w.address == 244)
                acks << w;
        return acks;
    }
};

// Gives one string to compare, with decimal addresses and four hex digits for value and mask:
// address 240 with value and mask 0x4400 becomes "240:4400/4400".
QString Joined(const QVector<SimProbeLink::RegisterWrite> &writes)
{
    QStringList parts;
    for (const auto &w : writes)
        parts << QString("%1:%2/%3").arg(w.address).arg(w.value, 4, 16, QLatin1Char('0')).arg(w.mask, 4, 16, QLatin1Char('0'));
    return parts.join(' ');
}

} // namespace

class TestSystemMessageHandler : public QObject
{
    Q_OBJECT

private slots:
    void linkLossAndLinkCount();
    void maskedFlagsRaiseNoMessage();
    void flagTexts_data();
    void flagTexts();
    void upstreamStatus_data();
    void upstreamStatus();
    void sfpStatus_data();
    void sfpStatus();
    void memoryReport();
    void otherMessagesAreIgnored();
};

// Runs the whole path from a flag raised in the probe to the texts, the acknowledgement and the
// reported error, with the link up.
void TestSystemMessageHandler::linkLossAndLinkCount()
{
    HandlerBench b;
    QVERIFY(b.Open());
    QVERIFY(b.LinkUp());
    // Drops the writes made so far, so that Acks later sees only what the handler answers to the
    // raised flags.
    b.equipment.link->TakeWrites();
    // 0x4400 sets bits 10 and 14, which give the two lines of the first text.
    b.equipment.link->RaiseFlags(0x4400, 0);
    QTRY_VERIFY_WITH_TIMEOUT(b.logged.size() >= 5, Generous);
    // The order matters as well as the wording. Lanes 0 and 1 are aligned and lanes 2 and 3 are
    // not, in agreement with the two counts of 2 at the end.
    const QStringList expected = {
        "Received errors :\nError detected for one of the 4 Rx links. Link up disappear or buffer status error.\n"
        "One of the device limits is violated",
        "HDMI link status :\n"
        "Link 0 : init done is 1, aligned is 1, link-up is 1 (6 - 1000), Rx FIFO overflow is 0\n"
        "Link 1 : init done is 1, aligned is 1, link-up is 1 (4006 - 1000), Rx FIFO overflow is 0\n"
        "Link 2 : init done is 1, aligned is 0, link-up is 1 (c002 - 1000), Rx FIFO overflow is 0\n"
        "Link 3 : init done is 1, aligned is 0, link-up is 1 (c002 - 1000), Rx FIFO overflow is 0",
        "Disabling VELDRIX IP link-up",
        "Detected link count is 2.",
        "Number of upstream links that are up and running is 2.",
    };
    QCOMPARE(b.logged, expected);
    QCOMPARE(b.levels, (QList<quint32>{2, 0, 0, 0, 0}));
    // Value and mask both equal the flags received, so an acknowledgement touches no other bit.
    // The registers without flags are written too, with an empty mask.
    QCOMPARE(Joined(b.Acks()), QString("240:4400/4400 241:0000/0000 244:0000/0000"));
    // Acks has already waited for the writes, so the register can be compared at once: writing
    // back the set bits has cleared them.
    QCOMPARE(b.link.probe->Register(240), quint16(0));
    // The lost link goes to the recovery, which ends the captures it cuts off.
    QCOMPARE(b.errors, (QList<ErrorInfo>{ErrorInfo(ErrorInfo::ProbeError, qint32(0x80020607))}));
}

// A masked flag must stay silent when it is set, but still be reported and acknowledged together
// with the next unmasked one.
void TestSystemMessageHandler::maskedFlagsRaiseNoMessage()
{
    HandlerBench b;
    QVERIFY(b.Open());
    // Masks bits 10 and 11; the third argument limits the write to these two.
    QCOMPARE(b.link.mmr->Write(245, 0x0C00, 0x0C00), 0u);
    quint16 flush = 0;
    // The link is lost directly in the simulator, not over the connection, so this read makes sure
    // that the mask is in place first.
    QCOMPARE(b.link.mmr->Read(245, &flush), 0u);
    b.equipment.link->LoseLink();
    // The next unmasked flag reports both: the masked one never had a message of its own.
    b.equipment.link->RaiseFlags(0x0004, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!b.logged.isEmpty(), Generous);
    // One message for two flags: the link loss sent none. The text then lists bit 2 before bit 10.
    QCOMPARE(b.messages, 1);
    QVERIFY(b.logged.first().startsWith("Received errors :\nUnknown command received in dispatcher.\nError detected for one"));
    // The text can be logged before the acknowledgement reaches the probe, hence a wait instead of
    // a plain compare.
    QTRY_COMPARE_WITH_TIMEOUT(b.link.probe->Register(240), quint16(0), Generous);
}

void TestSystemMessageHandler::flagTexts_data()
{
    QTest::addColumn<quint16>("errors");
    QTest::addColumn<quint16>("warnings");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("acks");
    // No text is logged, but the three acknowledgement writes are still made.
    QTest::newRow("nothing set") << quint16(0) << quint16(0) << QStringList() << "240:0000/0000 241:0000/0000 244:0000/0000";
    // Bit 0 has no text of its own, so the heading stands alone, without the colon.
    QTest::newRow("bit 0 only") << quint16(0x0001) << quint16(0) << QStringList{"Received errors "}
                                << "240:0001/0001 241:0000/0000 244:0000/0000";
    // 0x0300 is bits 8 and 9, with one line for each, the lower bit first.
    QTest::newRow("checksums") << quint16(0x0300) << quint16(0)
                               << QStringList{"Received errors :\nHeader checksum error.\nPacket checksum error"}
                               << "240:0300/0300 241:0000/0000 244:0000/0000";
    // One warning bit, 0x0100, produces both lines.
    QTest::newRow("fan") << quint16(0) << quint16(0x0100)
                         << QStringList{"Received warnings :\nAlert signal driven by on-board temperature monitor device "
                                        "has changed.\nFan spinning too slowly"}
                         << "240:0000/0000 241:0100/0100 244:0000/0000";
    // Errors and warnings are logged as two texts, errors first, and each set is acknowledged in
    // its own register.
    QTest::newRow("both") << quint16(0x0080) << quint16(0x0012)
                          << QStringList{"Received errors :\nOver-temperature detected by the XADC",
                                         "Received warnings :\nUnknown register read address.\nFPGA die temperature has "
                                         "crossed the programmed threshold"}
                          << "240:0080/0080 241:0012/0012 244:0000/0000";
}

void TestSystemMessageHandler::flagTexts()
{
    QFETCH(quint16, errors);
    QFETCH(quint16, warnings);
    QFETCH(QStringList, texts);
    QFETCH(QString, acks);
    HandlerBench b;
    QVERIFY(b.Open());
    // Passed straight to the handler, so the link need not be up and the texts can be compared
    // right after the call.
    b.handler.Message(SimMessage::MmrErrorReport(errors, warnings, 0));
    QCOMPARE(b.logged, texts);
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(b.levels[i], texts[i].startsWith("Received errors") ? 2u : 1u);
    QCOMPARE(Joined(b.Acks()), acks);
    // None of these flags says that the link failed.
    QVERIFY(b.errors.isEmpty());
}

// Bits 4 to 7 of the decoders value select lanes 0 to 3: 0x0050 has bits 4 and 6 set, hence lanes
// 0 and 2. With no bit set, all lanes are looked at.
void TestSystemMessageHandler::upstreamStatus_data()
{
    QTest::addColumn<quint16>("decoders");
    QTest::addColumn<quint16>("lane0");
    QTest::addColumn<quint16>("lane2");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<bool>("error");
    // Lane 0 is reported, but this status does not count as a link error. Lane 2 has status 0 and
    // so gets no report.
    QTest::newRow("buffer not ready, lanes 0 and 2") << quint16(0x0050) << quint16(0x0008) << quint16(0)
                                                     << QStringList{"Upstream status for link 0:\nData packet received "
                                                                    "while the receiver buffer is not able to accept data"}
                                                     << false;
    QTest::newRow("start symbol on lane 2") << quint16(0x0050) << quint16(0) << quint16(0x0001)
                                            << QStringList{"Upstream status for link 2:\nThe first word of a transfer "
                                                           "differs from the START symbol"}
                                            << true;
    // Only lane 0 is selected by 0x0010, so the status set on lane 2 is neither reported nor
    // passed on as an error.
    QTest::newRow("lane 2 not enabled") << quint16(0x0010) << quint16(0) << quint16(0x8000) << QStringList() << false;
    QTest::newRow("no decoder: all lanes") << quint16(0x0000) << quint16(0x0022) << quint16(0x8000)
                                           << QStringList{"Upstream status for link 0:\nA message has been received with "
                                                          "an invalid checksum.\nA message has been received from the "
                                                          "VELDRIX IP indicating an overflow in the VELDRIX IP buffer "
                                                          "while streaming",
                                                          "Upstream status for link 2:\nLink is not ready to receive data "
                                                          "from VELDRIX IP"}
                                           << true;
}

void TestSystemMessageHandler::upstreamStatus()
{
    QFETCH(quint16, decoders);
    QFETCH(quint16, lane0);
    QFETCH(quint16, lane2);
    QFETCH(QStringList, reports);
    QFETCH(bool, error);
    HandlerBench b;
    QVERIFY(b.Open());
    // The mask keeps the write to the four lane bits and leaves the rest of register 40 as it was.
    QCOMPARE(b.link.mmr->Write(40, decoders, 0x00F0), 0u);
    b.equipment.link->SetUpstreamStatus(0, lane0);
    b.equipment.link->SetUpstreamStatus(2, lane2);
    b.handler.Message(SimMessage::MmrErrorReport(0x0800, 0, 0));
    // The second heading is logged even when no lane has anything to report, as in the row where
    // lane 2 is not enabled.
    QStringList expected = {"Received errors :\nError detected in the protocol decoder or in the Rx buff",
                            "HDMI link upstream status :"};
    expected += reports;
    QCOMPARE(b.logged, expected);
    for (quint32 level : qAsConst(b.levels))
        QCOMPARE(level, 2u);
    // The last row reports two lanes but still expects a single error.
    QCOMPARE(b.errors, error ? QList<ErrorInfo>{ErrorInfo(2, 0)} : QList<ErrorInfo>());
}

void TestSystemMessageHandler::sfpStatus_data()
{
    QTest::addColumn<bool>("cableOut");
    QTest::addColumn<bool>("error");
    QTest::newRow("cable in") << false << false;
    QTest::newRow("cable out") << true << true;
}

// The warning text is the same in both rows; only the state of the cable decides whether a link
// error follows.
void TestSystemMessageHandler::sfpStatus()
{
    QFETCH(bool, cableOut);
    QFETCH(bool, error);
    HandlerBench b;
    QVERIFY(b.Open());
    // Set before the message, since the handler looks at the cable while it works on the warning.
    b.SetFaults([&](SimProbeLink::Faults &f) { f.cableOut = cableOut; });
    b.handler.Message(SimMessage::MmrErrorReport(0, 0x0008, 0));
    QCOMPARE(b.logged, QStringList{"Received warnings :\nOne of the SFP status lines has changed"});
    QCOMPARE(b.errors, error ? QList<ErrorInfo>{ErrorInfo(2, 0)} : QList<ErrorInfo>());
}

// The memory flag, bit 12, makes the handler read further registers and log each as a text of its
// own.
void TestSystemMessageHandler::memoryReport()
{
    HandlerBench b;
    QVERIFY(b.Open());
    // Two bits are set here, but only one line of text is expected for them.
    b.link.probe->SetRegister(72, 0x0801);
    b.link.probe->SetRegister(73, 0x00AB);
    b.link.probe->SetRegister(75, 0x1000);
    b.handler.Message(SimMessage::MmrErrorReport(0x1000, 0, 0));
    // The values 0x00AB and 0x1000 come back as four hex digits. The test sets nothing for the
    // overflow register, which therefore shows 0x0000.
    const QStringList expected = {
        "Received errors :\nError detected by DDR3 memory controller",
        "\nMemory status register:\nMemory read overflow.\n",
        "\nMemory full register:\n0x00ab\n",
        "\nMemory overflow register:\n0x0000\n",
        "\nMemory write error register:\n0x1000\n",
    };
    QCOMPARE(b.logged, expected);
}

void TestSystemMessageHandler::otherMessagesAreIgnored()
{
    HandlerBench b;
    QVERIFY(b.Open());
    // The reply carries the address of the error flags with all bits set, but it is not an error
    // report and must not be taken for one.
    b.handler.Message(SimMessage::MmrReadReply(240, 0xFFFF));
    b.handler.Message(MessageType{0x0000});
    QVERIFY(b.logged.isEmpty());
    // Not even the empty acknowledgements are written, unlike for a report with no flag set.
    QVERIFY(b.Acks().isEmpty());
}

// Supplies a main with an event loop but no GUI. The .moc include has to follow because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSystemMessageHandler)
#include "tst_SystemMessageHandler.moc"
