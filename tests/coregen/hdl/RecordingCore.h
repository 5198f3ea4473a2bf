#pragma once

// The core's I2C port as seen by the program: records every transaction the register classes
// send through the probe (the bytes written, and how many bytes a read takes after its repeated
// start) as the script a GHDL bench plays, and in replay mode answers the reads with the bytes the
// core returned in that run, transaction by transaction, so that the same register classes decode
// the core's replies. A replayed run must send exactly the recorded transactions.

#include "sim/probe/SimI2cDevice.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

class RecordingCore : public SimI2cDevice
{
public:
    struct Transaction
    {
        QByteArray written;
        bool read = false;
        int readCount = 0;
        int pauseUs = 0;   // the bench waits this long after the transaction
        bool operator==(const Transaction &o) const
        {
            return written == o.written && read == o.read && readCount == o.readCount && pauseUs == o.pauseUs;
        }
    };

    void Start(bool read) override
    {
        QMutexLocker lock(&m_mutex);
        if (!read) {
            m_current.append(Transaction());
            return;
        }
        if (m_current.isEmpty())
            m_current.append(Transaction());
        m_current.last().read = true;
        m_answer = m_nextReply < m_replies.size() ? m_replies.at(m_nextReply) : QByteArray();
        ++m_nextReply;
        m_answerPos = 0;
    }
    bool WriteByte(quint8 byte) override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_current.isEmpty())
            m_current.last().written.append(char(byte));
        return true;
    }
    quint8 ReadByte() override
    {
        QMutexLocker lock(&m_mutex);
        if (!m_current.isEmpty())
            ++m_current.last().readCount;
        return m_answerPos < m_answer.size() ? quint8(m_answer.at(m_answerPos++)) : 0xFF;
    }

    // A pause of `us` microseconds in the bench after the last transaction so far.
    void AppendPause(int us)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_current.isEmpty())
            m_current.last().pauseUs += us;
    }

    // The recorded transactions as the bench's script: "W n bytes" or "R n bytes m", and "P us"
    // after a transaction followed by a pause.
    QByteArray Script() const
    {
        QMutexLocker lock(&m_mutex);
        QByteArray s;
        for (const Transaction &t : m_current) {
            s += t.read ? "R " : "W ";
            s += QByteArray::number(t.written.size());
            for (char c : t.written)
                s += ' ' + QByteArray::number(quint8(c));
            if (t.read)
                s += ' ' + QByteArray::number(t.readCount);
            s += '\n';
            if (t.pauseUs > 0)
                s += "P " + QByteArray::number(t.pauseUs) + '\n';
        }
        return s;
    }

    // The data bytes of every write frame to `reg` (frame byte 0), in order: the stream a register
    // received over all its chunks.
    QByteArray WrittenTo(quint8 reg) const
    {
        QMutexLocker lock(&m_mutex);
        QByteArray bytes;
        for (const Transaction &t : m_current)
            if (!t.read && t.written.size() > 2 && quint8(t.written.at(0)) == reg)
                bytes += t.written.mid(2);
        return bytes;
    }

    // Bytes as one line of decimal numbers, the form the benches read.
    static QByteArray Decimal(const QByteArray &bytes)
    {
        QByteArray line;
        for (char c : bytes)
            line += QByteArray::number(quint8(c)) + ' ';
        return line + '\n';
    }

    // Parses the bench's reply file; false (with the reason) when it did not end or a transaction
    // was not acknowledged. Then clears the record for the replayed run.
    bool StartReplay(const QByteArray &replyFile, QString *error)
    {
        QMutexLocker lock(&m_mutex);
        m_replies.clear();
        bool ended = false;
        for (const QByteArray &line : replyFile.split('\n')) {
            const QByteArray l = line.trimmed();
            if (l == "END") {
                ended = true;
                break;
            }
            if (l == "NACK") {
                *error = QStringLiteral("the core did not acknowledge transaction %1").arg(m_replies.size());
                return false;
            }
            QByteArray bytes;
            for (const QByteArray &v : l.split(' '))
                if (!v.isEmpty())
                    bytes.append(char(v.toInt()));
            m_replies.append(bytes);
        }
        if (!ended) {
            *error = QStringLiteral("the bench did not finish its script");
            return false;
        }
        m_recorded = m_current;
        m_current.clear();
        m_nextReply = 0;
        return true;
    }

    // After a replayed run: the same transactions as recorded.
    bool ReplayMatchesRecord() const
    {
        QMutexLocker lock(&m_mutex);
        return m_current == m_recorded;
    }

private:
    mutable QMutex m_mutex;
    QList<Transaction> m_current;
    QList<Transaction> m_recorded;
    QList<QByteArray> m_replies;
    int m_nextReply = 0;
    QByteArray m_answer;
    int m_answerPos = 0;
};
