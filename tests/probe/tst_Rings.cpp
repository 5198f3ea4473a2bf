// The four-slot rings between the transfer stages, and the sample queue to the data download.

#include "probe/packet/PacketDblBuf.h"
#include "probe/packet/PacketType.h"
#include "probe/packet/SampleDataQueue.h"
#include "probe/packet/SlotSemaphore.h"
#include "probe/packet/TransferDblBuf.h"
#include "support/Waits.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// How long a call that must block is given to (wrongly) return.
constexpr int StillBlockedMs = 50;
constexpr int EndsMs = Waits::ReplyMs;

std::unique_ptr<QThread> Started(std::function<void()> fn)
{
    std::unique_ptr<QThread> thread(QThread::create(std::move(fn)));
    thread->start();
    return thread;
}

// Item i of a hand-over test carries its number in words 2 and 3.
void Mark(quint16 *words, quint32 i)
{
    words[2] = quint16(i);
    words[3] = quint16(i >> 16);
}

// Pops items packets; how many of them were not whole packets carrying the next number.
quint32 PopInOrder(SampleDataQueue &queue, quint32 items)
{
    quint32 wrong = 0;
    for (quint32 i = 0; i < items; ++i) {
        const PacketType *packet = queue.Front();
        if (packet->size() != PacketWords || (packet->at(2) | quint32(packet->at(3)) << 16) != i)
            ++wrong;
        queue.Pop();
    }
    return wrong;
}

} // namespace

class RingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Four write slots at once; the fifth waits for the consumer. Slots come round in order and a
    // slot handed out again is cleared.
    void packetRingOrderAndBound()
    {
        PacketDblBuf ring;
        QList<PacketBuf *> written;
        for (int i = 0; i < 4; ++i) {
            PacketBuf *slot = ring.GetWriteSlot();
            slot->CursorRef() += 3;
            slot->Finalize(quint8(i), false);
            written.append(slot);
            ring.CommitWrite();
        }
        std::atomic<bool> fifthTaken{false};
        PacketBuf *fifth = nullptr;
        auto producer = Started([&] {
            fifth = ring.GetWriteSlot();
            fifthTaken = true;
        });
        QVERIFY(!producer->wait(StillBlockedMs));
        QVERIFY(!fifthTaken);

        for (int i = 0; i < 4; ++i) {
            PacketBuf *slot = ring.GetReadSlot();
            QCOMPARE(slot, written.at(i));
            QCOMPARE(slot->Data()[0] >> 13, i);
            ring.ReleaseRead();
            if (i == 0)
                QVERIFY(producer->wait(EndsMs));
        }
        QCOMPARE(fifth, written.at(0));
        QCOMPARE(fifth->Cursor(), fifth->Data() + 2);
        QCOMPARE(fifth->Data()[0], quint16(0));
        QVERIFY(!fifth->IsReady());
    }

    void readWaitsForCommit()
    {
        TransferDblBuf ring;
        std::atomic<int> length{-1};
        auto consumer = Started([&] {
            length = ring.GetReadSlot()->Length();
            ring.ReleaseRead();
        });
        QVERIFY(!consumer->wait(StillBlockedMs));
        TransferBuf *slot = ring.GetWriteSlot();
        slot->SetLength(1024);
        ring.CommitWrite();
        QVERIFY(consumer->wait(EndsMs));
        QCOMPARE(length.load(), 1024);
        // The slot comes back with length 0.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(ring.GetWriteSlot()->Length(), 0);
            ring.CommitWrite();
        }
    }

    // The bounded wait for a write slot: none on a full ring within the time (the ring unchanged),
    // the slot once the consumer gives one back during the wait, cleared.
    void writeSlotWaitIsBounded()
    {
        PacketDblBuf ring;
        for (int i = 0; i < ring.SlotCount(); ++i) {
            ring.GetWriteSlot()->Data()[2] = quint16(i + 1);
            ring.CommitWrite();
        }
        QVERIFY(!ring.TryGetWriteSlot(1));
        QVERIFY(!ring.TryGetWriteSlot(0));

        std::atomic<PacketBuf *> slot{nullptr};
        auto producer = Started([&] { slot = ring.TryGetWriteSlot(Waits::ReplyMs); });
        QVERIFY(!producer->wait(StillBlockedMs));
        ring.GetReadSlot();
        ring.ReleaseRead();
        QVERIFY(producer->wait(EndsMs));
        QVERIFY(slot.load());
        QVERIFY(!slot.load()->IsReady());
        QVERIFY(slot.load()->Cursor() == slot.load()->Data() + 2);
        ring.AbandonWrite();
        // The three packets left are read in order.
        for (int i = 1; i < ring.SlotCount(); ++i) {
            QCOMPARE(ring.GetReadSlot()->Data()[2], quint16(i + 1));
            ring.ReleaseRead();
        }
    }

    void transferFillsWith64Packets()
    {
        TransferBuf transfer;
        quint8 packet[PacketBytes];
        for (int i = 0; i < 64; ++i) {
            QVERIFY(!transfer.IsFull());
            std::memset(packet, i, sizeof packet);
            transfer.AppendPacket(packet);
        }
        QVERIFY(transfer.IsFull());
        QCOMPARE(transfer.Length(), 65536);
        QCOMPARE(transfer.Data()[63 * 1024 + 5], quint8(63));
        transfer.Clear();
        QCOMPARE(transfer.Length(), 0);
    }

    // Sixteen packets fill the queue; the seventeenth push waits for a pop. Order is kept.
    void sampleQueueBoundAndOrder()
    {
        SampleDataQueue queue;
        for (int i = 0; i < 16; ++i)
            queue.Push(new PacketType(PacketWords, quint16(i)));
        auto producer = Started([&] { queue.Push(new PacketType(PacketWords, 16)); });
        QVERIFY(!producer->wait(StillBlockedMs));
        QCOMPARE(queue.Front()->at(0), quint16(0));
        queue.Pop();
        QVERIFY(producer->wait(EndsMs));
        for (int i = 1; i <= 16; ++i) {
            QCOMPARE(queue.Front()->at(0), quint16(i));
            queue.Pop();
        }
    }

    void sampleQueueFrontWaitsForPush()
    {
        SampleDataQueue queue;
        std::atomic<int> first{-1};
        auto consumer = Started([&] {
            first = queue.Front()->at(0);
            queue.Pop();
        });
        QVERIFY(!consumer->wait(StillBlockedMs));
        queue.Push(new PacketType(PacketWords, 7));
        QVERIFY(consumer->wait(EndsMs));
        QCOMPARE(first.load(), 7);
    }

    // Two threads hand many items through a small ring and a small queue as fast as they can, so
    // that both sides keep falling asleep and being woken: a lost wake-up hangs, a slot handed
    // over twice or early shows as a wrong or repeated number.
    void handOversUnderFullLoad()
    {
        constexpr quint32 Items = 20000;
        PacketDblBuf ring(3);
        SampleDataQueue queue(5);
        auto producer = Started([&] {
            for (quint32 i = 0; i < Items; ++i) {
                Mark(ring.GetWriteSlot()->Data(), i);
                ring.CommitWrite();
            }
        });
        // The middle stage moves the items from the ring into the queue, in recycled packets.
        auto middle = Started([&] {
            for (quint32 i = 0; i < Items; ++i) {
                const PacketBuf *slot = ring.GetReadSlot();
                PacketType *packet = queue.NewPacket();
                std::memcpy(packet->data(), slot->Data(), PacketBytes);
                ring.ReleaseRead();
                queue.Push(packet);
            }
        });
        const quint32 wrong = PopInOrder(queue, Items);
        QVERIFY(producer->wait(EndsMs));
        QVERIFY(middle->wait(EndsMs));
        QCOMPARE(wrong, 0u);
    }

    // The batch forms take the slots there are, at most the maximum asked, in ring order; a
    // waiting reader gets a whole committed batch at once.
    void batchesTakeWhatIsThere()
    {
        PacketDblBuf ring;
        QCOMPARE(ring.GetWriteSlots(3), 3);
        for (int i = 0; i < 3; ++i)
            ring.WriteSlot(i)->Data()[2] = quint16(10 + i);
        ring.CommitWrites(3);
        // One slot is left, whatever the maximum.
        QCOMPARE(ring.GetWriteSlots(10), 1);
        ring.WriteSlot(0)->Data()[2] = 13;
        ring.CommitWrites(1);

        QCOMPARE(ring.GetReadSlots(2), 2);
        QCOMPARE(ring.ReadSlot(0)->Data()[2], quint16(10));
        QCOMPARE(ring.ReadSlot(1)->Data()[2], quint16(11));
        ring.ReleaseReads(2);
        QCOMPARE(ring.GetReadSlots(8), 2);
        QCOMPARE(ring.ReadSlot(1)->Data()[2], quint16(13));
        ring.ReleaseReads(2);

        std::atomic<int> taken{-1};
        std::atomic<int> first{-1};
        auto consumer = Started([&] {
            const int n = ring.GetReadSlots(4);
            first = ring.ReadSlot(0)->Data()[2];
            ring.ReleaseReads(n);
            taken = n;
        });
        QVERIFY(!consumer->wait(StillBlockedMs));
        // The slots come round cleared, starting where the ring stopped.
        QCOMPARE(ring.GetWriteSlots(4), 4);
        QCOMPARE(ring.WriteSlot(0)->Data()[0], quint16(0));
        for (int i = 0; i < 4; ++i)
            ring.WriteSlot(i)->Data()[2] = quint16(20 + i);
        ring.CommitWrites(4);
        QVERIFY(consumer->wait(EndsMs));
        QCOMPARE(taken.load(), 4);
        QCOMPARE(first.load(), 20);
    }

    // The hand-over under full load again, in batches: runs longer than the ring or the queue
    // hold must not hang (a pusher that waits for room has handed over what it placed), and
    // every item arrives once and in order.
    void batchHandOversUnderFullLoad()
    {
        constexpr quint32 Items = 20000;
        PacketDblBuf ring(4);
        SampleDataQueue queue(5);
        auto producer = Started([&] {
            quint32 i = 0;
            for (int round = 0; i < Items; ++round) {
                const int n = ring.GetWriteSlots(int(qMin<quint32>(Items - i, quint32(1 + round % 6))));
                for (int k = 0; k < n; ++k, ++i)
                    Mark(ring.WriteSlot(k)->Data(), i);
                ring.CommitWrites(n);
            }
        });
        auto middle = Started([&] {
            PacketType *batch[8];
            for (quint32 i = 0; i < Items;) {
                const int n = ring.GetReadSlots(8);
                for (int k = 0; k < n; ++k) {
                    batch[k] = queue.NewPacket();
                    std::memcpy(batch[k]->data(), ring.ReadSlot(k)->Data(), PacketBytes);
                }
                ring.ReleaseReads(n);
                queue.Push(batch, n);
                i += quint32(n);
            }
        });
        const quint32 wrong = PopInOrder(queue, Items);
        QVERIFY(producer->wait(EndsMs));
        QVERIFY(middle->wait(EndsMs));
        QCOMPARE(wrong, 0u);
        QCOMPARE(queue.Pushed(), quint64(Items));
        QCOMPARE(queue.Waiting(), quint64(0));
    }

    // A queue of one slot and many producers, pushing single packets and runs of up to five: every
    // packet arrives once, and each producer's in the order it pushed them. A run waits for room
    // packet by packet, so a lost wake-up on either side hangs the test.
    void oneSlotManyProducers()
    {
        constexpr int Producers = 8;
        constexpr quint32 PerProducer = 3000;
        SampleDataQueue queue(1);
        std::vector<std::unique_ptr<QThread>> producers;
        for (int p = 0; p < Producers; ++p) {
            producers.push_back(Started([&queue, p] {
                quint32 i = 0;
                for (int round = 0; i < PerProducer; ++round) {
                    const int n = int(qMin<quint32>(PerProducer - i, quint32(1 + (round + p) % 5)));
                    PacketType *run[5];
                    for (int k = 0; k < n; ++k, ++i) {
                        run[k] = new PacketType(PacketWords, 0);
                        (*run[k])[0] = quint16(p);
                        Mark(run[k]->data(), i);
                    }
                    if (n == 1)
                        queue.Push(run[0]);
                    else
                        queue.Push(run, n);
                }
            }));
        }
        std::vector<quint32> next(Producers, 0);
        quint32 wrong = 0;
        for (quint32 taken = 0; taken < Producers * PerProducer; ++taken) {
            const PacketType *packet = queue.Front();
            const int p = packet->at(0);
            if (p >= Producers || (packet->at(2) | quint32(packet->at(3)) << 16) != next[size_t(p)]++)
                ++wrong;
            queue.Pop();
        }
        for (auto &producer : producers)
            QVERIFY(producer->wait(EndsMs));
        QCOMPARE(wrong, 0u);
        QCOMPARE(next, std::vector<quint32>(Producers, PerProducer));
        QCOMPARE(queue.Waiting(), 0u);
    }

    // The taker of the last permit deletes the semaphore at once, while the giver may still be in
    // Release on another thread (the sanitizer builds catch a giver touching it afterwards).
    void semaphoreDeletedByItsTaker()
    {
        constexpr int Rounds = 20000;
        std::atomic<SlotSemaphore *> handed{nullptr};
        auto giver = Started([&] {
            for (int i = 0; i < Rounds; ++i) {
                SlotSemaphore *semaphore = nullptr;
                while (!(semaphore = handed.exchange(nullptr)))
                    QThread::yieldCurrentThread();
                semaphore->Release();
            }
        });
        for (int i = 0; i < Rounds; ++i) {
            auto *semaphore = new SlotSemaphore;
            handed.store(semaphore);
            semaphore->Acquire();
            delete semaphore;
        }
        QVERIFY(giver->wait(EndsMs));
    }

    // Popped packets come back to the producer full-sized: the empty packet that stops the
    // consumer too, which the dispatcher would otherwise fill past its end.
    void poppedPacketsComeBackFullSized()
    {
        SampleDataQueue queue;
        queue.Push(new PacketType);
        queue.Push(queue.NewPacket());
        for (int i = 0; i < 2; ++i) {
            queue.Front();
            queue.Pop();
        }
        for (int i = 0; i < 3; ++i) {
            std::unique_ptr<PacketType> packet(queue.NewPacket());
            QCOMPARE(packet->size(), PacketWords);
        }
    }

    // Packets still queued are freed with the queue (checked by the sanitizer builds).
    void queueOwnsItsPackets()
    {
        SampleDataQueue queue;
        queue.Push(new PacketType(PacketWords, 1));
        queue.Push(new PacketType(PacketWords, 2));
    }
};

QTEST_GUILESS_MAIN(RingsTest)
#include "tst_Rings.moc"
