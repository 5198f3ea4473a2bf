#pragma once

#include "sim/SimProbe.h"

#include <QList>
#include <QMutex>
#include <QPair>

#include <memory>

// Records every write to a range of probe registers, in order, as (address, value after the write).
class ProbeRegisterLog
{
public:
    using Write = QPair<int, quint16>;

    void Install(const std::shared_ptr<SimProbe> &probe, int first, int last)
    {
        for (int a = first; a <= last; ++a)
            probe->SetRegisterWriteHook(quint8(a), [this](quint8 address, quint16, quint16 value) {
                QMutexLocker lock(&mutex);
                writes.append(Write(address, value));
            });
    }

    QList<Write> Writes()
    {
        QMutexLocker lock(&mutex);
        return writes;
    }
    QList<Write> Take()
    {
        QMutexLocker lock(&mutex);
        QList<Write> out = writes;
        writes.clear();
        return out;
    }
    // Values written to one register, in order.
    QList<quint16> To(int address)
    {
        QList<quint16> out;
        for (const Write &w : Writes())
            if (w.first == address)
                out << w.second;
        return out;
    }

private:
    QMutex mutex;
    QList<Write> writes;
};
