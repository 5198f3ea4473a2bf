#pragma once

// A file whose Nth write fails half way, as on a full disk: the first half of the bytes reach the
// file and the write reports an error. Writes are counted from 1 over every write call of the file
// object (open it unbuffered so that each write of its user is one write here); later writes
// succeed again. N = 0 never fails, which counts the writes of a whole run.

#include <QFile>

class FailingFile : public QFile
{
public:
    // writes, when given, receives the number of writes so far (it outlives the file).
    explicit FailingFile(int failAt, int *writes = nullptr) : m_failAt(failAt), m_writes(writes ? writes : &m_ownCount) {}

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
