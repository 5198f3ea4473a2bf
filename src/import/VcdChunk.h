#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

// A piece of the value section of a VCD file (whole lines) and what parsing it found: its time
// steps and value changes as events in the order of the file, how many lines it has, and the
// lines the reader must look at once it knows what came before.
class VcdChunk
{
public:
    // Events: a tag byte, then
    // - Time: the time (8 bytes);
    // - Vector: the identifier's entry (4 bytes), the number of bit characters (4 bytes) and the
    //   decoded value over the value size of the entry's widest variable;
    // - Scalar: the identifier's entry (4 bytes) and the value (1 byte, 1 or 0).
    enum Event : quint8 { Time = 1, Vector = 2, Scalar = 3 };

    // A line of the piece: its number within the piece (from 1) and its bytes in the text.
    struct Line
    {
        quint64 number = 0;
        size_t begin = 0;
        size_t end = 0;
    };

    // Bytes that grow without being cleared first (a piece is read straight into them).
    class Text
    {
    public:
        const char* data() const { return m_data.get(); }
        char* data() { return m_data.get(); }
        size_t size() const { return m_size; }
        size_t capacity() const { return m_capacity; }
        void resize(size_t size)
        {
            reserve(size);
            m_size = size;
        }
        // Room for at least `capacity` bytes, the bytes so far kept.
        void reserve(size_t capacity);

    private:
        std::unique_ptr<char[]> m_data;
        size_t m_size = 0;
        size_t m_capacity = 0;
    };

    // Empties it for the next piece of a file whose signals are in `parts` parts (the storage
    // stays).
    void Clear(int parts);

    Text text;
    qint64 endPosition = 0; // bytes of the file up to the piece's end
    // The events of each part of the signals, every part with every time step.
    std::vector<std::vector<quint8>> streams;
    quint64 lines = 0;
    // The first time line (whether it goes back depends on the pieces before) and the last time.
    bool hasTime = false;
    Line firstTime;
    quint64 firstTimeValue = 0;
    quint64 lastTime = 0;
    // The line the parse refused (number 0: none); the events end before it.
    Line refused;
    bool refusedTooLong = false;

    // Set by the reader before the parts apply the piece: its first time goes back, so nothing
    // from there on is applied.
    bool stopAtFirstTime = false;
    // Parts still applying the piece.
    std::atomic<int> applying{0};

    template <class T>
    static T Read(const quint8* p)
    {
        T value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
};
