#pragma once

#include <QtGlobal>

#include <cstring>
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

    // Empties it for the next piece (the storage stays).
    void Clear();

    std::vector<char> text;
    qint64 endPosition = 0; // bytes of the file up to the piece's end
    std::vector<quint8> events;
    quint64 lines = 0;
    // The first time line: whether it goes back depends on the pieces before.
    bool hasTime = false;
    Line firstTime;
    // The line the parse refused (number 0: none); the events end before it.
    Line refused;
    bool refusedTooLong = false;

    template <class T>
    static T Read(const quint8* p)
    {
        T value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
};
