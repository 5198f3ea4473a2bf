/*
 * Turns a list of equally sized frames into the bytes of an animated GIF and saves them.
 * WriteAnimatedGif first maps the pixels of the frames to indices into one shared colour table,
 * then emits header, table, loop block and frames in memory; the target is opened only after that,
 * so rejected input leaves an existing file alone. Compress turns a frame's indices into LZW codes
 * and hands them, each with its current width, to a CodeWriter that serves that one frame and is
 * finished with Blocks.
 */
#include "GifWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QVector>

namespace {

constexpr int kMinCodeSize = 8; // 256-entry colour table
constexpr int kMaxCode = 4095;

void Put16(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Variable-width codes packed least significant bit first, cut into sub-blocks of 255 bytes.
class CodeWriter
{
public:
    // Fewer than 8 bits stay behind between calls, so with codes of at most 12 bits the 32-bit
    // store never holds more than 19. Code 256 at 9 bits yields the byte 0x00 and leaves a single
    // 1 bit for the next byte.
    void Write(int code, int width)
    {
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray Blocks()
    {
        // Call Blocks once, after the last Write: the leftover bits are padded with zeros to a
        // byte but not cleared.
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xff));
        QByteArray out;
        for (int at = 0; at < m_bytes.size(); at += 255) {
            const int n = qMin(255, m_bytes.size() - at);
            out.append(char(n));
            out.append(m_bytes.mid(at, n));
        }
        out.append(char(0));
        return out;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

QByteArray Compress(const QVector<uchar> &indices)
{
    const int clear = 1 << kMinCodeSize;
    const int end = clear + 1;
    CodeWriter writer;
    int width = kMinCodeSize + 1;
    int last = end;
    QHash<quint32, int> table;
    writer.Write(clear, width);
    int prefix = indices.isEmpty() ? 0 : indices.at(0);
    for (int i = 1; i < indices.size(); ++i) {
        const quint32 key = (quint32(prefix) << 8) | indices.at(i);
        const auto found = table.constFind(key);
        if (found != table.constEnd()) {
            prefix = found.value();
            continue;
        }
        writer.Write(prefix, width);
        table.insert(key, ++last);
        // A decoder enters each string one code later than this table does, so the width grows
        // when entry 512 is made here, not 511; the next code is the first with 10 bits.
        if (last >= (1 << width))
            ++width;
        // Codes cannot exceed 12 bits, so the table starts afresh; the clear code itself still
        // goes out at the old width.
        if (last == kMaxCode) {
            writer.Write(clear, width);
            table.clear();
            width = kMinCodeSize + 1;
            last = end;
        }
        prefix = indices.at(i);
    }
    writer.Write(prefix, width);
    writer.Write(end, width);
    return writer.Blocks();
}

} // namespace

bool WriteAnimatedGif(const QString &path, const QList<QImage> &frames, int delayCs)
{
    if (frames.isEmpty())
        return false;
    const QSize size = frames.first().size();
    // Index 0 is the transparent colour; the others are taken in order of appearance.
    QVector<QRgb> palette{0};
    QHash<QRgb, uchar> indexOf;
    QList<QVector<uchar>> indexed;
    for (const QImage &frame : frames) {
        const QImage image = frame.convertToFormat(QImage::Format_ARGB32);
        if (image.size() != size)
            return false;
        QVector<uchar> pixels;
        pixels.reserve(size.width() * size.height());
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) < 128) {
                    pixels.append(0);
                    continue;
                }
                // qRgb sets alpha to 255, so shades differing only in alpha share an entry, and
                // opaque black (0xff000000) stays apart from index 0.
                const QRgb colour = qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
                auto found = indexOf.find(colour);
                if (found == indexOf.end()) {
                    if (palette.size() == 256)
                        return false;
                    found = indexOf.insert(colour, uchar(palette.size()));
                    palette.append(colour);
                }
                pixels.append(found.value());
            }
        }
        indexed.append(pixels);
    }
    palette.resize(256);

    QByteArray out("GIF89a");
    Put16(out, size.width());
    Put16(out, size.height());
    out.append(char(0xf7)); // global colour table of 256 entries, 8 bits per primary
    out.append(char(0));    // background: the transparent entry
    out.append(char(0));
    for (const QRgb colour : palette) {
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    // The length is passed because the text holds zero bytes: 3 + 11 + 5 = 19.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (const QVector<uchar> &pixels : indexed) {
        out.append("\x21\xf9\x04", 3);
        out.append(char(0x09)); // dispose to background, transparent entry given
        Put16(out, delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2c));
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, size.width());
        Put16(out, size.height());
        out.append(char(0));
        out.append(char(kMinCodeSize));
        out.append(Compress(pixels));
    }
    out.append(char(0x3b));

    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}
