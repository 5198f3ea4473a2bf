#pragma once

#include "sim/probe/SimI2cDevice.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

// The core's I2C port as a recorder: every write transaction's bytes; reads answer the bytes of
// `answer` in turn (0 once they are used up).
class FrameRecorder : public SimI2cDevice
{
public:
    void Start(bool read) override
    {
        QMutexLocker lock(&mutex);
        if (!read) {
            frames.append(QByteArray());
            next = 0;
        }
    }
    bool WriteByte(quint8 byte) override
    {
        QMutexLocker lock(&mutex);
        if (!frames.isEmpty())
            frames.last().append(char(byte));
        return true;
    }
    quint8 ReadByte() override
    {
        QMutexLocker lock(&mutex);
        return next < answer.size() ? quint8(answer.at(next++)) : 0;
    }

    QMutex mutex;
    QList<QByteArray> frames;
    QByteArray answer;
    int next = 0;
};
