#pragma once

#include "sim/probe/SimProbe.h"

#include <QList>
#include <QMutex>
#include <QPair>

#include <memory>

// Records every write to a range of probe registers, in order, as (address, value after the write).
class ProbeRegisterLog
{
public:
    using Write = QPair<int, quint16>;

    ProbeRegisterLog() = default;
    ProbeRegisterLog(const ProbeRegisterLog &) = delete;
    ProbeRegisterLog &operator=(const ProbeRegisterLog &) = delete;
    // The hooks go with the log: a write the probe's thread still handles (one sent just before
    // the end of a test) must not reach a log that is gone.
    ~ProbeRegisterLog()
    {
        if (const std::shared_ptr<SimProbe> probe = m_probe.lock())
            for (int a = m_first; a <= m_last; ++a)
                probe->SetRegisterWriteHook(quint8(a), nullptr);
    }

    void Install(const std::shared_ptr<SimProbe> &probe, int first, int last)
    {
        m_probe = probe;
        m_first = first;
        m_last = last;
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
    std::weak_ptr<SimProbe> m_probe;
    int m_first = 0;
    int m_last = -1;
    QMutex mutex;
    QList<Write> writes;
};
