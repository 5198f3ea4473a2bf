/*
 * Turns the text of one piece into packed events, with one stream for each part of the signals. A
 * value goes only to the stream of the part its identifier feeds, while a time is copied to every
 * stream, so each stream can be followed on its own. Events have no padding, hence the memcpy for
 * fields wider than a byte. Events written before a refused line stay in the streams.
 */
#include "import/VcdValueParser.h"

#include "import/VcdChunk.h"
#include "import/VcdIdTable.h"
#include "import/VcdLineReader.h"
#include "import/VcdText.h"
#include "sigdb/format/SdfFormat.h"

#include <cstring>

namespace {

using VcdText::IsSpace;

// A decimal of at most 20 digits below 2^56, or false.
bool ParseTime(const char* begin, const char* end, quint64* time)
{
    // A lone "#" ends up here with an empty number and is refused.
    if (begin == end || end - begin > 20)
        return false;
    quint64 t = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        const quint64 digit = quint64(*p - '0');
        // Tested before the multiplication, so the new value can neither wrap nor pass the mask.
        // If the limit were 255, t = 25 would accept the digit 5 but refuse 6.
        if (t > (SdfFormat::kSampleMask - digit) / 10)
            return false;
        t = t * 10 + digit;
    }
    *time = t;
    return true;
}

quint8* Append(std::vector<quint8>* out, size_t bytes)
{
    // The returned pointer holds only until the next Append to the same stream, because resize may
    // move the data. The new bytes are zero.
    const size_t at = out->size();
    out->resize(at + bytes);
    return out->data() + at;
}

} // namespace

void VcdValueParser::Parse(const VcdIdTable& ids, const std::vector<quint8>& partOfEntry,
                           VcdChunk* chunk)
{
    const char* const text = chunk->text.data();
    const char* const textEnd = text + chunk->text.size();
    std::vector<std::vector<quint8>>& streams = chunk->streams;
    quint64 number = 0;
    quint64 lastTime = 0;
    auto refuse = [&](const char* begin, const char* end, bool tooLong) {
        // The line is stored as offsets into the piece's text, and its number counts from 1 within
        // the piece.
        chunk->refused = VcdChunk::Line{number, size_t(begin - text), size_t(end - text)};
        chunk->refusedTooLong = tooLong;
    };
    for (const char* next = text; next < textEnd;) {
        const char* begin = next;
        const char* end = static_cast<const char*>(std::memchr(begin, '\n', size_t(textEnd - begin)));
        next = end ? end + 1 : textEnd;
        // The last line may end without a newline.
        if (!end)
            end = textEnd;
        ++number;
        if (end - begin > VcdLineReader::kMaxLineLength) {
            refuse(begin, end, true);
            break;
        }
        const char* const lineBegin = begin;
        VcdText::Trim(&begin, &end);
        // Blank lines and keyword lines such as "$dumpvars" or "$end" yield no event but still
        // count as lines.
        if (begin == end || *begin == '$')
            continue;
        if (*begin == '#') {
            quint64 time = 0;
            // Repeating the same time is allowed. The first time of a piece has no predecessor
            // here, so its line and value are kept in the chunk.
            if (!ParseTime(begin + 1, end, &time) || (chunk->hasTime && time < lastTime)) {
                refuse(lineBegin, end, false);
                break;
            }
            if (!chunk->hasTime) {
                chunk->hasTime = true;
                chunk->firstTime = VcdChunk::Line{number, size_t(lineBegin - text), size_t(end - text)};
                chunk->firstTimeValue = time;
            }
            lastTime = time;
            chunk->lastTime = time;
            for (std::vector<quint8>& stream : streams) {
                quint8* event = Append(&stream, 9);
                event[0] = VcdChunk::Time;
                std::memcpy(event + 1, &time, 8);
            }
            continue;
        }
        if (*begin == 'b') {
            // b<bits> <identifier>: the bits decoded from the last character (bit 0) on, "1" set
            // and every other character clear.
            const char* bits = begin + 1;
            const char* bitsEnd = bits;
            while (bitsEnd < end && !IsSpace(*bitsEnd))
                ++bitsEnd;
            const char* id = bitsEnd;
            while (id < end && IsSpace(*id))
                ++id;
            const char* idEnd = id;
            while (idEnd < end && !IsSpace(*idEnd))
                ++idEnd;
            const VcdIdTable::Entry* entry = id < idEnd ? ids.Find(id, idEnd) : nullptr;
            const qint64 length = bitsEnd - bits;
            if (!entry || length > entry->maxWidth) {
                refuse(lineBegin, end, false);
                break;
            }
            const size_t bytes = size_t((length + 7) / 8);
            const quint32 index = ids.IndexOf(entry);
            // One kind byte, a 4-byte entry index, a 4-byte bit count, then the value bytes:
            // "b1010 !" takes 9 + 1 bytes.
            quint8* event = Append(&streams[partOfEntry[index]], 9 + bytes);
            event[0] = VcdChunk::Vector;
            const quint32 count = quint32(length);
            std::memcpy(event + 1, &index, 4);
            std::memcpy(event + 5, &count, 4);
            quint8* value = event + 9;
            qint64 i = 0;
            // Whole groups of eight are taken from the right end. For "b100000001 !" this sets
            // value[0] to 1, and the loop below puts the leading 1 into bit 0 of value[1].
            for (; i + 8 <= length; i += 8)
                value[i >> 3] = VcdText::OnesOfEight(bitsEnd - i - 8);
            for (const char* p = bitsEnd - i; i < length; ++i) {
                if (*--p == '1')
                    value[i >> 3] |= quint8(1u << (i & 7));
            }
            continue;
        }
        // <value><identifier>
        const VcdIdTable::Entry* entry = end - begin > 1 ? ids.Find(begin + 1, end) : nullptr;
        // A single character leaves no room for an identifier and is refused as well.
        if (!entry) {
            refuse(lineBegin, end, false);
            break;
        }
        const quint32 index = ids.IndexOf(entry);
        quint8* event = Append(&streams[partOfEntry[index]], 6);
        event[0] = VcdChunk::Scalar;
        std::memcpy(event + 1, &index, 4);
        event[5] = *begin == '1' ? 1 : 0;
    }
    // After a refusal this includes the refused line.
    chunk->lines = number;
}
