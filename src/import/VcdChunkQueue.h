#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <vector>

class VcdChunk;

// Hands parsed pieces from any number of parser threads to the one thread that applies them, in
// the order of their numbers (0, 1, 2, ...), whatever order the parsers finish in. It holds at
// most `slots` pieces: a parser whose piece is not among the next `slots` to be taken waits, so
// the piece the taker waits for can always be put.
class VcdChunkQueue
{
public:
    explicit VcdChunkQueue(int slots);

    // Puts piece number `index` (each number once); waits while it is `slots` or more ahead of
    // the next one to be taken. False, without putting it, once the queue is stopped.
    bool Put(quint64 index, VcdChunk* chunk);
    // The next piece in order; waits until it is put. Null once the queue is stopped.
    VcdChunk* Take();
    // Wakes every waiting thread; Put and Take give up from now on.
    void Stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_putWake;
    std::condition_variable m_takeWake;
    std::vector<VcdChunk*> m_slots;
    quint64 m_next = 0;
    bool m_stopped = false;
};
