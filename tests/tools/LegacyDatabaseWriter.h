#pragma once

// Writes legacy wave databases (a folder with an XML .hdf header and one .wdf data file per
// signal and folding level) for the import's tests, fuzz corpus and benchmark. Written from the
// byte layouts alone: its command bytes and code arithmetic are its own, not the reader's.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <map>
#include <random>
#include <vector>

namespace LegacyDatabaseWriter {

// Command bytes of a block stream.
enum : quint8 {
    kEnd = 0x00,
    kIgnored = 0x01,
    kTimeStamp = 0x02,
    kTimeOffset = 0x03,
    kSkipNumber = 0x04,
    kSnapshot = 0x05,
    kSkipByte = 0x06,
};

struct Change
{
    quint64 sample = 0;
    QByteArray value; // (width + 7) / 8 bytes, least significant first
};

struct Signal
{
    QString name;
    quint32 id = 64;
    quint32 width = 1;
    int parent = -1;   // a Parent attribute when not -1
    int levels = 1;    // data files: level 0 raw, the others folded
    std::vector<Change> changes; // ascending samples, the first at 0
};

struct Options
{
    int blockKiB = 1;
    qint64 samples = 0;
    qint64 captures = 1;
    qint64 trigger = -1;
    int folding = 5;
    bool stdEncoding = false;
    // Stream variety: which form each change takes is drawn from this seed.
    quint32 seed = 1;
    bool ignoredBytes = true;
};

// 7-bit groups, least significant first, bit 7 on every byte but the last.
inline QByteArray VarNumber(quint64 v)
{
    QByteArray out;
    for (;;) {
        const quint8 low = quint8(v % 128);
        v /= 128;
        if (v == 0) {
            out.append(char(low));
            return out;
        }
        out.append(char(low + 128));
    }
}

inline QByteArray Time(quint64 t)
{
    QByteArray out;
    for (int i = 0; i < 8; ++i)
        out.append(char(quint8(t >> (8 * i))));
    return out;
}

inline QByteArray Masked(QByteArray value, quint32 width)
{
    value.resize(int((width + 7) / 8));
    if (width % 8 != 0)
        value[value.size() - 1] = char(quint8(value.at(value.size() - 1)) & ((1u << (width % 8)) - 1u));
    return value;
}

// One change as the commands that record it in a block whose base time is `base`.
struct Piece
{
    QByteArray bytes;
    quint64 base = 0; // the block's base time after the piece
};

class StreamMaker
{
public:
    StreamMaker(const Signal& s, const Options& o) : m_signal(s), m_rng(o.seed * 7919u + s.id), m_opt(o) {}

    QByteArray Record(const QByteArray& value) const
    {
        return VarNumber(m_signal.id) + Masked(value, m_signal.width);
    }
    QByteArray Snapshot(const QByteArray& value) const
    {
        return QByteArray(1, char(kSnapshot)) + Masked(value, m_signal.width);
    }
    QByteArray Noise()
    {
        if (!m_opt.ignoredBytes)
            return {};
        switch (m_rng() % 8) {
        case 0: return QByteArray(1, char(kIgnored));
        case 1: return QByteArray(1, char(0x07 + m_rng() % 57));
        case 2: return QByteArray(1, char(kSkipNumber)) + VarNumber(m_rng() % 100000);
        case 3: return QByteArray(1, char(kSkipByte)) + char(m_rng() % 256);
        default: return {};
        }
    }
    // A change at sample t after a block with base time `base`: a time stamp with a snapshot or
    // a value record, or a time offset with a value record.
    Piece Change(quint64 t, quint64 base, const QByteArray& value)
    {
        Piece p;
        p.bytes = Noise();
        switch (m_rng() % 4) {
        case 0:
            p.bytes += char(kTimeStamp) + Time(t) + Snapshot(value);
            p.base = t;
            break;
        case 1:
            p.bytes += char(kTimeStamp) + Time(t) + Record(value);
            p.base = t;
            break;
        default:
            p.bytes += char(kTimeOffset) + VarNumber(t - base) + Record(value);
            p.base = base;
            break;
        }
        return p;
    }
    // The opening of a block: a time stamp at t with a snapshot of the carried value.
    QByteArray KeyFrame(quint64 t, const QByteArray& carried) const
    {
        return char(kTimeStamp) + Time(t) + Snapshot(carried);
    }

private:
    const Signal& m_signal;
    std::mt19937 m_rng;
    Options m_opt;
};

// Level 0: every change, blocks filled and padded with end bytes.
inline QByteArray RawFile(const Signal& s, const Options& o)
{
    const int blockBytes = o.blockKiB * 1024;
    StreamMaker maker(s, o);
    QByteArray file;
    QByteArray block = maker.KeyFrame(0, s.changes.empty() ? QByteArray(int((s.width + 7) / 8), 0)
                                                            : s.changes.front().value);
    quint64 base = 0;
    QByteArray carried = s.changes.empty() ? QByteArray() : s.changes.front().value;
    for (size_t i = 1; i < s.changes.size(); ++i) {
        const ::LegacyDatabaseWriter::Change& c = s.changes[i];
        Piece p = maker.Change(c.sample, base, c.value);
        if (block.size() + p.bytes.size() > blockBytes) {
            block.append(QByteArray(blockBytes - block.size(), char(kEnd)));
            file += block;
            // The new block carries the value so far, then the change at offset 0.
            block = maker.KeyFrame(c.sample, carried);
            base = c.sample;
            p.bytes = char(kTimeOffset) + VarNumber(0) + maker.Record(c.value);
            p.base = base;
            if (block.size() + p.bytes.size() > blockBytes)
                qFatal("block too small for one change");
        }
        block += p.bytes;
        base = p.base;
        carried = c.value;
    }
    block.append(QByteArray(blockBytes - block.size(), char(kEnd)));
    file += block;
    return file;
}

// A folded level: per window of 2^(folding * level) samples that holds changes, a time stamp
// and one record of four planes (minimum, first, maximum, last value of the window).
inline QByteArray FoldedFile(const Signal& s, const Options& o, int level)
{
    const int blockBytes = o.blockKiB * 1024;
    const quint64 window = quint64(1) << qMin(62, o.folding * level);
    QByteArray file;
    QByteArray block;
    size_t i = 0;
    while (i < s.changes.size()) {
        const quint64 start = s.changes[i].sample / window * window;
        QByteArray lo = s.changes[i].value, hi = lo, first = lo, last = lo;
        for (; i < s.changes.size() && s.changes[i].sample < start + window; ++i) {
            last = s.changes[i].value;
            lo = qMin(lo, last); // byte-wise order is all a test needs
            hi = qMax(hi, last);
        }
        const QByteArray piece = char(kTimeStamp) + Time(start) + VarNumber(s.id) +
                                 Masked(lo, s.width) + Masked(first, s.width) + Masked(hi, s.width) +
                                 Masked(last, s.width);
        if (block.size() + piece.size() > blockBytes) {
            block.append(QByteArray(blockBytes - block.size(), char(kEnd)));
            file += block;
            block.clear();
        }
        block += piece;
    }
    block.append(QByteArray(blockBytes - block.size(), char(kEnd)));
    file += block;
    return file;
}

inline QString FileName(const Signal& s, int level)
{
    return QStringLiteral("s%1-%2.wdf").arg(s.id).arg(level);
}

// Writes folder/<name>.hdf and the data files; returns the header's path.
inline QString Write(const QString& folder, const QString& name, const std::vector<Signal>& signalList,
                     const Options& o)
{
    QDir().mkpath(folder);
    QByteArray xml = "<?xml version=\"1.0\"?>\n<Cfg UUID=\"e48e0142-400a-11e4-8514-164230d1df67\">\n";
    xml += "  <FileFormat Version=\"1\" BlockSize=\"" + QByteArray::number(o.blockKiB) + "\"/>\n";
    xml += "  <Samples Nr=\"" + QByteArray::number(o.samples) + "\" Captures=\"" +
           QByteArray::number(o.captures) + "\" TriggerPosition=\"" + QByteArray::number(o.trigger) + "\"/>\n";
    xml += "  <Signals SignalEncoding=\"" + QByteArray(o.stdEncoding ? "1" : "0") + "\" Folding=\"" +
           QByteArray::number(o.folding) + "\">\n";
    for (const Signal& s : signalList) {
        QStringList files;
        for (int level = 0; level < s.levels; ++level) {
            files << FileName(s, level);
            QFile f(QStringLiteral("%1/%2").arg(folder, FileName(s, level)));
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(f.fileName()));
            f.write(level == 0 ? RawFile(s, o) : FoldedFile(s, o, level));
        }
        xml += "    <Signal Marker=\"" + QByteArray::number(s.id) + "\" Name=\"" + s.name.toUtf8() +
               "\" Width=\"" + QByteArray::number(s.width) + "\"";
        if (s.parent >= 0)
            xml += " Parent=\"" + QByteArray::number(s.parent) + "\"";
        xml += " Files=\"{" + files.join(',').toUtf8() + "}\"/>\n";
    }
    xml += "  </Signals>\n</Cfg>\n";
    const QString path = QStringLiteral("%1/%2.hdf").arg(folder, name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(xml);
    return path;
}

// Random changes of a signal: each differs from the one before; about `activity` of the
// samples change, the first change at sample 0.
inline std::vector<Change> RandomChanges(quint32 width, quint64 samples, double activity, quint32 seed)
{
    std::mt19937_64 rng(seed);
    std::vector<Change> out;
    const int bytes = int((width + 7) / 8);
    auto value = [&] {
        QByteArray v(bytes, 0);
        for (int i = 0; i < bytes; ++i)
            v[i] = char(rng());
        return Masked(v, width);
    };
    out.push_back({0, value()});
    const quint64 step = activity >= 1.0 ? 1 : quint64(1.0 / activity);
    for (quint64 t = 1; t < samples;) {
        const quint64 gap = step == 1 ? 1 : 1 + rng() % (2 * step - 1);
        t += gap;
        if (t >= samples)
            break;
        QByteArray v = value();
        if (v == out.back().value)
            v[0] = char(v.at(0) ^ 1);
        out.push_back({t, Masked(v, width)});
    }
    return out;
}

} // namespace LegacyDatabaseWriter
