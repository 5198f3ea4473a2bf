// Transfers over the transceiver downstream link against the simulated probe's MGT Burst: the
// command words, the lane from the runtime setting, the reply's bytes and status bits, time-outs.

#include "SimLink.h"

#include "foundation/app/AppRuntimeSettings.h"
#include "probe/mgt/MGTMaster.h"
#include "probe/mgt/MGTMasterWorker.h"
#include "sim/probe/SimMgtBurst.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QtTest>

// Sends frames through MGTMaster to a simulated MGT Burst and checks both ends: the words and lane
// the simulator saw, and the bytes and status the caller got back. Each test builds its own Bench
// and opens the link before the first transfer.
class MGTMasterTest : public QObject
{
    Q_OBJECT

private:
    // link comes first because sim is installed on its probe and mgt keeps using its interface and
    // message dispatcher; it is also destroyed last.
    struct Bench
    {
        SimLink link;
        std::shared_ptr<SimMgtBurst> sim = SimMgtBurst::Install(link.probe);
        MGTMaster mgt{link.intf.get(), link.messages.get()};

        Bench()
        {
            // Passes the messages split from received packets on to the worker behind mgt, which
            // is how replies get to a waiting transfer.
            QObject::connect(link.messages->Worker(), &MessageDispatcherWorker::Message, mgt.GetWorker(),
                             &MGTMasterWorker::Message);
        }
    };

    // Marks the first and the last byte of a frame. A single byte gets both marks, and empty input
    // gives an empty list.
    static QList<MgtWord> Frame(const QByteArray &bytes)
    {
        QList<MgtWord> words;
        for (int i = 0; i < bytes.size(); ++i)
            words.append(MgtWord(i == 0, i == bytes.size() - 1, quint8(bytes.at(i))));
        return words;
    }

private slots:
    // Qt Test runs this after each test function and data row. The settings object is shared by
    // the whole process, so a lane left behind would carry over into the next test.
    void cleanup() { AppRuntimeSettings::instance()->remove(MGTMaster::LinkKey); }

    void commandWordsAndLane()
    {
        Bench b;
        QCOMPARE(b.link.Open(), 0);
        b.link.probe->SetRecording(true);
        // Two bits of the setting are used as the lane, so 5 (binary 101) selects lane 1.
        AppRuntimeSettings::instance()->setValue(MGTMaster::LinkKey, 5);
        QCOMPARE(b.mgt.Transfer(Frame("\xA1\x22\x5C"), nullptr, false), 0u);
        QCOMPARE(b.sim->LastLane(), 1);
        // The first mark is bit 8 and the last mark bit 9 above the data byte: 0xA1 becomes 0x01A1
        // and 0x5C becomes 0x025C.
        QCOMPARE(b.sim->LastWords(), (QVector<quint16>{0x01A1, 0x0022, 0x025C}));
        const QVector<SimProbe::OutPacket> out = b.link.probe->TakeOutPackets();
        QCOMPARE(out.size(), 1);
        // Skips the two header words. The command word 0x4101 carries lane 1, and the next word
        // holds the number of data words less one, here 2 for three.
        QCOMPARE(out.first().words.mid(2, 5), (QVector<quint16>{0x4101, 0x0002, 0x01A1, 0x0022, 0x025C}));

        // Absent setting: lane 0; the setting is read at every transfer.
        AppRuntimeSettings::instance()->remove(MGTMaster::LinkKey);
        QCOMPARE(b.mgt.Transfer(Frame("\x01"), nullptr, false), 0u);
        QCOMPARE(b.sim->LastLane(), 0);
        QCOMPARE(b.mgt.TransferOnLink(2, Frame("\x01"), nullptr, false), 0u);
        QCOMPARE(b.sim->LastLane(), 2);
    }

    void replyBytesAndStatus_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<quint32>("status");
        QTest::newRow("none") << 0 << 0u;
        // The later rows set the lower bits too, so they check which status wins: write error over
        // read error, and collision over both.
        QTest::newRow("read error") << 0b001 << 0x80020E03u;
        QTest::newRow("write error") << 0b011 << 0x80020E02u;
        QTest::newRow("collision") << 0b111 << 0x80020E01u;
    }

    void replyBytesAndStatus()
    {
        QFETCH(int, bits);
        QFETCH(quint32, status);
        Bench b;
        QCOMPARE(b.link.Open(), 0);
        // The first reply byte is the number of words received, 4 for "abcd", which ties the reply
        // to this very burst.
        b.sim->SetTarget([](int, const QVector<quint16> &words) { return QVector<quint8>{quint8(words.size()), 0xEE}; });
        b.sim->SetStatusBits(quint16(bits));
        // The old contents must be replaced, not appended to.
        QList<quint8> received{9, 9, 9};
        QCOMPARE(b.mgt.Transfer(Frame("abcd"), &received, false), status);
        // The bytes come along even with status bits.
        QCOMPARE(received, (QList<quint8>{4, 0xEE}));
    }

    void silenceTimesOut()
    {
        Bench b;
        QCOMPARE(b.link.Open(), 0);
        b.sim->SetTarget([](int, const QVector<quint16> &) { return QVector<quint8>{1, 2}; });
        b.sim->SetMute(true);
        // Starts non-empty to show that a timed-out transfer clears the list.
        QList<quint8> received{7};
        b.mgt.SetReplyTimeoutMs(100);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(b.mgt.Transfer(Frame("x"), &received, false), MGTMaster::TimedOut);
        QVERIFY(clock.elapsed() >= 100);
        QVERIFY(received.isEmpty());

        // The next transfer is not answered by anything left over.
        b.sim->SetMute(false);
        b.mgt.SetReplyTimeoutMs(MGTMaster::ReplyTimeoutMs);
        QCOMPARE(b.mgt.Transfer(Frame("y"), &received, false), 0u);
        QCOMPARE(received, (QList<quint8>{1, 2}));
    }

    void noReplyAndOversize()
    {
        Bench b;
        QCOMPARE(b.link.Open(), 0);
        b.sim->SetMute(true);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(b.mgt.Transfer(Frame("z"), nullptr, true), 0u);
        // The probe is mute, so returning before the reply time-out proves that the call did not
        // wait for an answer.
        QVERIFY(clock.elapsed() < MGTMaster::ReplyTimeoutMs);

        // Since the call does not wait, the burst may reach the simulator later. Waiting for it
        // here also keeps the count below exact.
        QTRY_COMPARE_WITH_TIMEOUT(b.sim->Bursts(), 1, Waits::ReplyMs);

        // A frame that cannot fit one packet, or an empty one, is refused unsent.
        QList<quint8> received;
        QCOMPARE(b.mgt.Transfer(Frame(QByteArray(MGTMaster::MaxBurstWords + 1, 'a')), &received, false),
                 MGTMasterWorker::WriteError);
        QCOMPARE(b.mgt.Transfer({}, &received, false), MGTMasterWorker::WriteError);
        b.sim->SetMute(false);
        QCOMPARE(b.mgt.Transfer(Frame(QByteArray(MGTMaster::MaxBurstWords, 'a')), &received, false), 0u);
        // One burst from the call without reply and one of the largest allowed size; the two
        // refused frames did not reach the probe.
        QCOMPARE(b.sim->Bursts(), 2);
        QCOMPARE(b.sim->LastWords().size(), MGTMaster::MaxBurstWords);
    }
};

QTEST_GUILESS_MAIN(MGTMasterTest)
#include "tst_MGTMaster.moc"
