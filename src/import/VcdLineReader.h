#pragma once

#include "import/VcdChunk.h"

#include <QFile>
#include <QString>

#include <memory>

// Hands out the lines of a file as byte ranges, reading it in large chunks. A line is the text
// up to (not including) its "\n"; the last line of a file need not end with one. A line longer
// than kMaxLineLength is reported as too long with its first kMaxLineLength bytes. The buffer
// starts at the file's size when that is smaller than a chunk and grows only for a longer line.
class VcdLineReader
{
public:
    enum class Status { Line, End, TooLong, ReadError };

    static constexpr qint64 kChunkSize = qint64(1) << 22;
    static constexpr qint64 kMaxLineLength = qint64(1) << 20;

    VcdLineReader();
    VcdLineReader(const VcdLineReader&) = delete;
    VcdLineReader& operator=(const VcdLineReader&) = delete;

    bool Open(const QString& path);
    void Close();
    // The size the file had when it was opened (0 for pipes and other sequential files).
    qint64 Size() const { return m_size; }
    // Bytes of the file taken up by the lines handed out so far, their line ends included.
    qint64 Position() const { return m_consumed; }

    // The next line as [*begin, *end); the range stays valid until the next call.
    Status Next(const char** begin, const char** end);
    // The next lines, about `size` bytes of them, read straight into *piece (Line, End or
    // ReadError): the piece ends after a line end, at the end of the file, or - when a line is
    // longer than kMaxLineLength - somewhere behind that line's first kMaxLineLength bytes. The
    // start of a line cut off at the piece's end is kept for the next piece.
    Status NextPiece(size_t size, VcdChunk::Text* piece);

private:
    bool Fill();

    QFile m_file;
    qint64 m_size = 0;
    qint64 m_consumed = 0;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity = 0;
    size_t m_start = 0; // first byte not handed out yet
    size_t m_end = 0;   // end of the bytes read
    size_t m_scanned = 0; // bytes after m_start already searched for a line end
    bool m_eof = false;
    bool m_error = false;
};
