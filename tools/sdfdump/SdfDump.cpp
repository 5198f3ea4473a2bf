/*
 * Turns a signal database file, held in memory as bytes, into readable text and checks its
 * structure along the way. Print is the entry point: it reads the header, then the sections the
 * header points to, then the SamplesInfo section, and last the entries of one signal if asked. The
 * sections fill a table of definitions and an index of blocks keyed by level and signal, which the
 * later steps look up, so this order matters. All reads go through ReadByte, ReadBytes and
 * ReadCompact, which check bounds and move a position that the caller owns. Findings are collected
 * as text and written to the error stream at the end, and a single one makes the result Broken.
 */
#include "SdfDump.h"

#include <algorithm>

#include <QTextStream>

namespace {

// Format identifier 48889c38-d468-11e9-bb65-2a2ae2dbcce4: Data1, Data2, Data3 little-endian.
const unsigned char kIdentifier[16] = {0x38, 0x9C, 0x88, 0x48, 0x68, 0xD4, 0xE9, 0x11,
                                       0xBB, 0x65, 0x2A, 0x2A, 0xE2, 0xDB, 0xCC, 0xE4};
// Bytes from 0 up to here belong to the header. ReadHeader expects zeros between the header's end
// and this offset, and ReadSection reports blocks that start below it.
const qint64 kReservedHeader = 1024;
// 2^60 - 1 is also the largest value ReadCompact can return: four low bits of the first byte plus
// seven following bytes make 60 bits.
const quint64 kNoTrigger = (quint64(1) << 60) - 1;
const quint64 kSampleLimit = quint64(1) << 56;

// The first three groups are stored little-endian and printed reversed, the last two are printed
// as stored. Needs at least 16 bytes. Bytes 01 02 03 04 at the front print as 04030201.
QString uuidText(const QByteArray &b)
{
    auto hex = [&](int from, int to, bool reversed) {
        QString s;
        for (int i = from; i < to; ++i) {
            // For the group from 4 to 6, i = 4 reads byte 5 and i = 5 reads byte 4.
            const int k = reversed ? (to - 1 - (i - from)) : i;
            s += QString::asprintf("%02x", quint8(b[k]));
        }
        return s;
    };
    return hex(0, 4, true) + '-' + hex(4, 6, true) + '-' + hex(6, 8, true) + '-' + hex(8, 10, false) + '-'
           + hex(10, 16, false);
}

} // namespace

SdfDump::SdfDump(const QByteArray &file) : m_file(file)
{
}

// Recording a problem does not stop the reading. Whether to go on is decided at each place: return
// false where the position can no longer be relied on, carry on where only the content is wrong.
void SdfDump::Problem(const QString &text)
{
    m_problems << text;
}

// On failure the position and the value stay untouched and a problem is recorded, so callers can
// simply return false without reporting again.
bool SdfDump::ReadByte(qint64 &pos, quint8 *value, const char *what)
{
    if (pos < 0 || pos >= m_file.size()) {
        Problem(QString("%1 at %2 lies past the end of the file").arg(what).arg(pos));
        return false;
    }
    *value = quint8(m_file[int(pos)]);
    ++pos;
    return true;
}

bool SdfDump::ReadBytes(qint64 &pos, qint64 count, QByteArray *bytes, const char *what)
{
    // Comparing the count with the bytes left, rather than adding it to the position, cannot
    // overflow for a huge count. A count of 0 exactly at the end of the file is accepted and gives
    // empty bytes.
    if (pos < 0 || count < 0 || count > m_file.size() - pos) {
        Problem(QString("%1 at %2 (%3 bytes) runs past the end of the file").arg(what).arg(pos).arg(count));
        return false;
    }
    *bytes = m_file.mid(int(pos), int(count));
    pos += count;
    return true;
}

// Reads a number of variable length. In the first byte, bits 7-5 give the count of following
// bytes, bit 4 says that bits 3-0 are the top of the value, and the following bytes are
// big-endian. 0x15 is 5, 0x20 0x10 is 16, and 0x31 0x00 is 256. On failure the position may
// already be past the first byte, so the caller has to give up on the record.
bool SdfDump::ReadCompact(qint64 &pos, int fieldSize, quint64 *value, const char *what)
{
    // Kept because the position moves on while reading, and the messages name where the number
    // began.
    const qint64 at = pos;
    quint8 first = 0;
    if (!ReadByte(pos, &first, what))
        return false;
    const int following = first >> 5;
    const bool withTop = (first & 0x10) != 0;
    const int low = first & 0x0F;
    if (!withTop && low != 0)
        Problem(QString("%1 at %2: low bits set without bit 4 (0x%3)").arg(what).arg(at).arg(first, 2, 16, QChar('0')));
    // The top bits count as one byte of the field. With a field of 4, either four following bytes
    // or top bits plus three are allowed, so the result fits 32 bits and callers can narrow it to
    // quint32 without loss.
    if (following + (withTop ? 1 : 0) > fieldSize) {
        Problem(QString("%1 at %2: %3 value bytes do not fit a field of %4")
                    .arg(what).arg(at).arg(following + (withTop ? 1 : 0)).arg(fieldSize));
        return false;
    }
    QByteArray rest;
    if (!ReadBytes(pos, following, &rest, what))
        return false;
    // The top bits are shifted up by each following byte: for 0x31 0x00, v starts at 1 and becomes
    // 1 * 256 + 0 = 256.
    quint64 v = withTop ? quint64(low) : 0;
    for (char c : qAsConst(rest))
        v = (v << 8) | quint8(c);
    // The shortest form is the only one a writer produces.
    const bool canonical = withTop ? (following == 0 || low != 0) : (following > 0 && quint8(rest[0]) >= 16);
    // Values below 16 fit in the first byte alone, so zero is 0x10 and a plain 0x00 is reported.
    // 0x20 0x05 is reported too, since 0x15 says the same in one byte. The value is still
    // returned, because the length is known and reading can go on.
    if (!canonical)
        Problem(QString("%1 at %2: not in its shortest form").arg(what).arg(at));
    *value = v;
    return true;
}

// Bytes 34 12 give 0x1234. Every byte takes two digits, so leading zeros show the stored size.
QString SdfDump::Hex(const QByteArray &littleEndian)
{
    QString s = "0x";
    for (int i = littleEndian.size() - 1; i >= 0; --i)
        s += QString::asprintf("%02x", quint8(littleEndian[i]));
    return s;
}

// Reads tagged records from offset 0 until tag 0x00. It returns false either with a problem
// recorded or, for the unfinished mark 0x81, without adding one, and Print tells the two cases
// apart by that.
bool SdfDump::ReadHeader(QTextStream &out)
{
    out << "header:\n";
    qint64 pos = 0;
    bool identified = false;
    for (;;) {
        quint8 tag = 0;
        if (!ReadByte(pos, &tag, "header tag"))
            return false;
        if (tag == 0x00)
            break;
        switch (tag) {
        case 0x01: {
            QByteArray id;
            if (!ReadBytes(pos, 16, &id, "identifier"))
                return false;
            out << "  identifier " << uuidText(id) << "\n";
            if (id != QByteArray(reinterpret_cast<const char *>(kIdentifier), 16)) {
                Problem("the identifier is not the one of a signal database file");
                return false;
            }
            identified = true;
            break;
        }
        case 0x02: {
            QByteArray v;
            if (!ReadBytes(pos, 4, &v, "version"))
                return false;
            // Widening to quint8 first keeps bytes from 0x80 up from being sign-extended into the
            // higher bits. Bytes 01 02 00 00 print as 0x00000201.
            const quint32 version = quint32(quint8(v[0])) | quint32(quint8(v[1])) << 8
                                    | quint32(quint8(v[2])) << 16 | quint32(quint8(v[3])) << 24;
            out << "  version " << QString::asprintf("0x%08x", version) << "\n";
            break;
        }
        case 0x03: {
            quint64 offset = 0;
            if (!ReadCompact(pos, 8, &offset, "section offset"))
                return false;
            out << "  section " << offset << "\n";
            // Sections are only noted here and read by Print after the whole header has been
            // accepted.
            m_sections << offset;
            break;
        }
        case 0x04: {
            quint64 offset = 0;
            if (!ReadCompact(pos, 8, &offset, "SamplesInfo offset"))
                return false;
            out << "  samples-info " << offset << "\n";
            if (m_samplesInfo)
                Problem("the header names two SamplesInfo sections");
            // With two such records the later offset wins, and the problem above is still
            // reported.
            m_samplesInfo = offset;
            break;
        }
        case 0x81:
            out << "  unfinished mark at " << pos - 1 << "\n";
            // No problem is added here: an unfinished file is a state of its own, not a broken
            // one.
            return false;
        default:
            Problem(QString("unknown header tag 0x%1 at %2").arg(tag, 2, 16, QChar('0')).arg(pos - 1));
            return false;
        }
    }
    out << "  end " << pos << "\n";
    if (!identified)
        Problem("the header has no identifier record");
    if (pos > kReservedHeader)
        Problem(QString("the header ends at %1, past the reserved %2 bytes").arg(pos).arg(kReservedHeader));
    // Only the first byte that is not zero is reported, to avoid up to a thousand messages for one
    // cause. The lower of the two limits keeps the loop inside a file shorter than the reserved
    // area.
    for (qint64 i = pos; i < qMin<qint64>(kReservedHeader, m_file.size()); ++i) {
        if (m_file[int(i)] != char(0)) {
            Problem(QString("byte %1 after the header's end is not zero").arg(i));
            break;
        }
    }
    return true;
}

// Adds one section's definitions and index blocks to the shared tables. Records may repeat until
// tag 0x00. Records have no overall length, so an unknown tag or a failed read ends the section,
// while what was stored before stays in the tables.
bool SdfDump::ReadSection(QTextStream &out, quint64 offset)
{
    out << "section " << offset << ":\n";
    qint64 pos = qint64(qMin<quint64>(offset, quint64(m_file.size())));
    // An offset equal to the file size passes here and fails at the first tag read, which reports
    // it.
    if (offset > quint64(m_file.size())) {
        Problem(QString("section %1 lies past the end of the file").arg(offset));
        return false;
    }
    for (;;) {
        quint8 tag = 0;
        if (!ReadByte(pos, &tag, "section tag"))
            return false;
        if (tag == 0x00)
            return true;
        if (tag == 0x01) {
            quint64 count = 0;
            if (!ReadCompact(pos, 4, &count, "definition count"))
                return false;
            // Starting at -1 in a signed 64-bit type lets signal 0 come first and still holds
            // every 32-bit id. The order is checked within one definition record only; repeats
            // across records are caught by the lookup in the table.
            qint64 lastId = -1;
            for (quint64 i = 0; i < count; ++i) {
                Definition d;
                quint64 v = 0;
                if (!ReadCompact(pos, 4, &v, "signal id"))
                    return false;
                d.id = quint32(v);
                if (!ReadCompact(pos, 4, &v, "kind flags"))
                    return false;
                d.flags = quint32(v);
                if ((d.flags & 0x04) && (d.flags & 0x10))
                    Problem(QString("signal %1 is both a bit of a bus and a swapped copy").arg(d.id));
                // The source id is present in the file only when one of these two flags is set, so
                // testing the wrong flags would shift every field after it.
                if (d.flags & (0x04 | 0x10)) {
                    if (!ReadCompact(pos, 4, &v, "source id"))
                        return false;
                    d.source = quint32(v);
                }
                if (!ReadCompact(pos, 4, &v, "width"))
                    return false;
                d.width = quint32(v);
                if (d.flags & 0x08) {
                    // One member per bit, each at least one byte.
                    if (d.width > quint64(m_file.size() - pos)) {
                        Problem(QString("signal %1: %2 members cannot fit the file").arg(d.id).arg(d.width));
                        return false;
                    }
                    for (quint32 m = 0; m < d.width; ++m) {
                        if (!ReadCompact(pos, 4, &v, "member id"))
                            return false;
                        d.members << quint32(v);
                    }
                }
                if (!ReadCompact(pos, 4, &v, "name length"))
                    return false;
                if (!ReadBytes(pos, qint64(v), &d.name, "name"))
                    return false;

                out << "  signal " << d.id << " flags " << QString::asprintf("0x%04x", d.flags) << " width "
                    << d.width;
                if (d.source)
                    out << " source " << *d.source;
                if (!d.members.isEmpty()) {
                    QStringList ids;
                    for (quint32 m : qAsConst(d.members))
                        ids << QString::number(m);
                    out << " members " << ids.join(',');
                }
                out << " name \"" << QString::fromUtf8(d.name) << "\"\n";
                if (qint64(d.id) <= lastId)
                    Problem(QString("signal %1 does not follow %2 in increasing id order").arg(d.id).arg(lastId));
                lastId = d.id;
                if (m_definitions.contains(d.id))
                    Problem(QString("signal %1 is defined twice").arg(d.id));
                if (d.width == 0)
                    Problem(QString("signal %1 has width 0").arg(d.id));
                // A signal defined twice keeps the later definition.
                m_definitions.insert(d.id, d);
            }
        } else if (tag == 0x02) {
            quint64 id = 0;
            quint64 level = 0;
            quint64 n = 0;
            if (!ReadCompact(pos, 4, &id, "index signal id") || !ReadCompact(pos, 1, &level, "folding level")
                || !ReadCompact(pos, 8, &n, "index value count"))
                return false;
            out << "  index signal " << id << " level " << level << " values " << n << "\n";
            if (n % 3 != 0)
                Problem(QString("index of signal %1 level %2: %3 values are not whole triples").arg(id).arg(level).arg(n));
            if (level > 16)
                Problem(QString("index of signal %1: level %2 is above 16").arg(id).arg(level));
            // Each value takes at least one byte, so a count above the bytes left is refused
            // before the loops start.
            if (n > quint64(m_file.size() - pos)) {
                Problem(QString("index of signal %1: %2 values cannot fit the file").arg(id).arg(n));
                return false;
            }
            // Looking up the key creates the entry even when n is 0. An index record without
            // blocks therefore still counts as an index at that level when Print checks the
            // signals. Blocks from several sections gather in the same list.
            QVector<Block> &blocks = m_index[qMakePair(int(level), quint32(id))];
            // With n = 7, triples start at 0 and 3, and one value is left over. Writing i + 3 <= n
            // avoids n - 3, which would wrap for n below 3.
            for (quint64 i = 0; i + 3 <= n; i += 3) {
                Block b;
                quint64 entries = 0;
                if (!ReadCompact(pos, 8, &b.offset, "block offset") || !ReadCompact(pos, 8, &b.start, "start sample")
                    || !ReadCompact(pos, 4, &entries, "entry count"))
                    return false;
                b.entries = quint32(entries);
                out << "    block offset " << b.offset << " start " << b.start << " entries " << b.entries << "\n";
                if (b.offset < quint64(kReservedHeader) || b.offset >= quint64(m_file.size()))
                    Problem(QString("block at %1 lies outside the file's block area").arg(b.offset));
                // Offsets must rise strictly, while two blocks may share a start sample. The last
                // block may come from an earlier section, so the order is checked across sections
                // as well.
                if (!blocks.isEmpty() && (b.offset <= blocks.last().offset || b.start < blocks.last().start))
                    Problem(QString("block at %1 of signal %2 level %3 does not follow the one before")
                                .arg(b.offset).arg(id).arg(level));
                if (b.entries == 0)
                    Problem(QString("block at %1 holds no entries").arg(b.offset));
                blocks << b;
            }
            // Leftover values are read and dropped so that the position lands on the next tag. For
            // n = 7 this reads the value at 6.
            for (quint64 i = n - n % 3; i < n; ++i) {
                quint64 ignored = 0;
                if (!ReadCompact(pos, 8, &ignored, "index value"))
                    return false;
            }
        } else {
            Problem(QString("unknown section tag 0x%1 at %2").arg(tag, 2, 16, QChar('0')).arg(pos - 1));
            return false;
        }
    }
}

// Must run after m_noValues has been set from the complete index, because a sample count of 0 is
// accepted only when no signal has a block.
bool SdfDump::ReadSamplesInfo(QTextStream &out, quint64 offset)
{
    out << "samples-info " << offset << ":\n";
    if (offset > quint64(m_file.size())) {
        Problem(QString("SamplesInfo section %1 lies past the end of the file").arg(offset));
        return false;
    }
    qint64 pos = qint64(offset);
    // A count whose record is absent stays 0 and so fails the check at the end, unless the
    // database is empty.
    quint64 samples = 0;
    quint64 captures = 0;
    for (;;) {
        quint8 tag = 0;
        if (!ReadByte(pos, &tag, "SamplesInfo tag"))
            return false;
        if (tag == 0x00)
            break;
        quint64 v = 0;
        if (tag < 1 || tag > 3) {
            Problem(QString("unknown SamplesInfo tag 0x%1 at %2").arg(tag, 2, 16, QChar('0')).arg(pos - 1));
            return false;
        }
        if (!ReadCompact(pos, 8, &v, "SamplesInfo value"))
            return false;
        if (tag == 1) {
            samples = v;
            out << "  samples " << v << "\n";
        } else if (tag == 2) {
            captures = v;
            out << "  captures " << v << "\n";
        } else if (v == kNoTrigger) {
            out << "  trigger none\n";
        } else {
            out << "  trigger " << v << "\n";
        }
    }
    const bool emptyDatabase = samples == 0 && m_noValues;
    // There must be more samples than captures: 10 samples with 10 captures is reported, 11 with
    // 10 is not. An empty database skips the whole test, including the one for captures.
    if (!emptyDatabase && (samples == 0 || captures == 0 || samples <= captures))
        Problem(QString("SamplesInfo with %1 samples and %2 captures is refused by readers").arg(samples).arg(captures));
    return true;
}

// Prints the stored entries of one signal at one level, using the width from its definition to
// know the size of a value. The entries carry no size of their own, so the first failed read ends
// the listing, including the blocks still to come.
void SdfDump::PrintEntries(QTextStream &out, quint32 signal, int level)
{
    out << "entries signal " << signal << " level " << level << ":\n";
    if (!m_definitions.contains(signal)) {
        Problem(QString("signal %1 is not defined").arg(signal));
        return;
    }
    const quint32 width = m_definitions.value(signal).width;
    // Bytes needed for one value, rounded up: width 8 takes 1, width 9 takes 2.
    const qint64 plane = (qint64(width) + 7) / 8;
    // Folded values hold first, last, min and max one after another, so width 9 takes 4 * 2 = 8
    // bytes. A single bit packs its summary into one byte instead.
    const qint64 valueSize = level == 0 ? plane : (width == 1 ? 1 : 4 * plane);
    const QVector<Block> blocks = m_index.value(qMakePair(level, signal));
    if (blocks.isEmpty())
        out << "  none\n";
    // Declared outside the block loop so that the comparison carries over from one block to the
    // next. It starts empty, which differs from the first value of a signal at least one bit wide.
    QByteArray previous;
    for (const Block &b : blocks) {
        out << "  block offset " << b.offset << " start " << b.start << " entries " << b.entries << "\n";
        if (b.offset >= quint64(m_file.size())) {
            Problem(QString("block at %1 lies past the end of the file").arg(b.offset));
            return;
        }
        qint64 pos = qint64(b.offset);
        // Time offsets count from the block's own start sample, so this restarts with each block.
        // Equal offsets in a row are accepted, only a step back is reported.
        quint64 lastDelta = 0;
        for (quint32 i = 0; i < b.entries; ++i) {
            quint64 delta = 0;
            QByteArray value;
            if (!ReadCompact(pos, 8, &delta, "time offset") || !ReadBytes(pos, valueSize, &value, "value"))
                return;
            if (i == 0 && delta != 0)
                Problem(QString("block at %1 starts with time offset %2").arg(b.offset).arg(delta));
            if (delta < lastDelta)
                Problem(QString("block at %1: time offset %2 goes back").arg(b.offset).arg(delta));
            lastDelta = delta;
            // Start 100 with offset 5 is sample 105. Both parts are below 2^60, so the sum cannot
            // wrap.
            const quint64 sample = b.start + delta;
            if (sample >= kSampleLimit)
                Problem(QString("block at %1: sample %2 is not below 2^56").arg(b.offset).arg(sample));
            out << "    " << sample << ' ';
            if (level == 0) {
                out << Hex(value) << "\n";
            } else if (width == 1) {
                // Bit 0 is the first value, bit 1 the last and bit 2 the change: 0x06 prints first
                // 0, last 1, change 1.
                const quint8 v = quint8(value[0]);
                out << "first " << (v & 1) << " last " << ((v >> 1) & 1) << " change " << ((v >> 2) & 1) << "\n";
                if (v & 0xF8)
                    Problem(QString("block at %1: folded bit 0x%2 has bits 7-3 set").arg(b.offset).arg(v, 2, 16, QChar('0')));
            } else {
                out << "first " << Hex(value.mid(0, int(plane))) << " last " << Hex(value.mid(int(plane), int(plane)))
                    << " min " << Hex(value.mid(int(2 * plane), int(plane))) << " max "
                    << Hex(value.mid(int(3 * plane), int(plane))) << "\n";
            }
            // Level 0 holds changes: consecutive entries differ, across the boundary between two
            // blocks as well. Folded entries summarise windows, and two windows may well agree.
            if (level == 0 && value == previous)
                Problem(QString("entry at sample %1 repeats the value before it").arg(sample));
            previous = value;
        }
    }
}

// Reads, prints and judges the file. The tables and the problem list are filled but not cleared
// here, so an object is meant for one call. The entries of a signal are printed only for a
// finished file.
SdfDump::Result SdfDump::Print(QTextStream &out, QTextStream &err, std::optional<quint32> signal, int level)
{
    Result result = Ok;
    // Tested before ReadHeader, which would take a leading 0x00 as the end of a header without
    // identifier and report a problem instead of an unfinished file.
    if (m_file.isEmpty() || quint8(m_file[0]) == 0x00 || quint8(m_file[0]) == 0x81) {
        out << "state: unfinished (byte 0 is "
            << (m_file.isEmpty() ? QString("missing") : QString::asprintf("0x%02x", quint8(m_file[0]))) << ")\n";
        result = Unfinished;
    } else if (!ReadHeader(out)) {
        // A false return with an empty problem list can only come from the unfinished mark.
        result = m_problems.isEmpty() ? Unfinished : Broken;
        if (result == Unfinished)
            out << "state: unfinished\n";
    } else if (m_sections.isEmpty()) {
        out << "state: unfinished (no section)\n";
        result = Unfinished;
    } else {
        out << "state: finished\n";
        // The result is not needed: a section that fails has recorded its problem, and the
        // remaining ones are still worth printing.
        for (quint64 offset : qAsConst(m_sections))
            ReadSection(out, offset);
        // A capture or import of zero rows: no block at all, so no signal has anything to index.
        m_noValues = std::all_of(m_index.cbegin(), m_index.cend(), [](const QVector<Block> &b) { return b.isEmpty(); });
        for (const Definition &d : qAsConst(m_definitions)) {
            // The test is for the key, not for blocks: a signal whose index record is empty
            // passes, one without a record is reported.
            if (!m_noValues && !m_index.contains(qMakePair(0, d.id)))
                Problem(QString("signal %1 has no index at level 0").arg(d.id));
        }
        if (m_samplesInfo)
            ReadSamplesInfo(out, *m_samplesInfo);
        else
            Problem("the header names no SamplesInfo section");
        if (signal)
            PrintEntries(out, *signal, level);
    }
    // The dump is flushed before the first error is written, so the errors follow it when both
    // streams go to the same place.
    out.flush();
    for (const QString &p : qAsConst(m_problems))
        err << "error: " << p << "\n";
    err.flush();
    // Problems outrank the state found above: an unfinished header that also holds a malformed
    // number is returned as Broken.
    if (!m_problems.isEmpty())
        return Broken;
    return result;
}
