#pragma once

// A file whose Nth write fails half way, as on a full disk: the first half of the bytes reach the
// file and the write reports an error. Writes are counted from 1 over every write call of the file
// object (open it unbuffered so that each write of its user is one write here); later writes
// succeed again. N = 0 never fails, which counts the writes of a whole run.

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <sys/uio.h>
#include <unistd.h>

class FailingFile : public QFile
{
public:
    // writes, when given, receives the number of writes so far (it outlives the file).
    explicit FailingFile(int failAt, int *writes = nullptr) : m_failAt(failAt), m_writes(writes ? writes : &m_ownCount) {}

    // The same for a write of pieces straight to the file's descriptor, as the database writer's
    // gathered writes make them (SdfFileWriter::SetGatheredWrite): counted with the other writes;
    // the failing one writes the first half of its bytes and reports a full disk.
    qint64 WriteGathered(int fd, const iovec *pieces, int count, qint64 offset)
    {
        if (++*m_writes != m_failAt)
            return ::pwritev(fd, pieces, count, off_t(offset));
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes.append(static_cast<const char *>(pieces[i].iov_base), int(pieces[i].iov_len));
        if (::pwrite(fd, bytes.constData(), size_t(bytes.size() / 2), off_t(offset)) < 0)
            return -1;
        errno = ENOSPC;
        return -1;
    }

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        if (++*m_writes == m_failAt) {
            QFile::writeData(data, length / 2);
            setErrorString(QStringLiteral("write %1 fails on purpose").arg(m_failAt));
            return -1;
        }
        return QFile::writeData(data, length);
    }

private:
    int m_failAt;
    int m_ownCount = 0;
    int *m_writes;
};
