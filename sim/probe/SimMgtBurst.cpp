/*
 * Answers the probe's MGT Burst command by passing its data words to a replaceable target function
 * and wrapping the bytes it returns in one reply. The command path and the setters and getters
 * share the switches and the record of the last burst under one mutex.
 */
#include "sim/probe/SimMgtBurst.h"

#include "sim/bus/SimMessage.h"
#include "sim/probe/SimProbe.h"

std::shared_ptr<SimMgtBurst> SimMgtBurst::Install(const std::shared_ptr<SimProbe> &probe)
{
    auto mgt = std::make_shared<SimMgtBurst>();
    std::weak_ptr<SimMgtBurst> weak = mgt;
    SimProbe *raw = probe.get();
    probe->SetCommandHandler(SimMessage::MgtBurst, [raw, weak](const quint16 *command, int words) {
        // The probe keeps this handler even after the object is gone; the weak pointer then turns
        // the command into a no-op.
        if (const std::shared_ptr<SimMgtBurst> m = weak.lock())
            m->Run(raw, command, words);
    });
    return mgt;
}

void SimMgtBurst::Run(SimProbe *probe, const quint16 *command, int words)
{
    if (words < 2)
        return;
    const int lane = command[0] & 3;
    const QVector<quint16> data(command + 2, command + words);
    Target target;
    quint16 status = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_bursts;
        m_lastLane = lane;
        m_lastWords = data;
        // The burst is already recorded at this point, so a muted one still counts.
        if (m_mute)
            return;
        // Copied so that the target runs without the mutex held and may call this object's own
        // methods.
        target = m_target;
        status = m_statusBits;
    }
    QVector<quint16> payload;
    if (target) {
        for (quint8 b : target(lane, data))
            payload.append(b);
    }
    probe->Reply(SimMessage::Make(SimMessage::MgtBurst, status & 0x7, payload));
}

void SimMgtBurst::SetTarget(Target target)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_target = std::move(target);
}

void SimMgtBurst::SetStatusBits(quint16 bits)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_statusBits = bits;
}

void SimMgtBurst::SetMute(bool on)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_mute = on;
}

int SimMgtBurst::LastLane() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastLane;
}

QVector<quint16> SimMgtBurst::LastWords() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastWords;
}

int SimMgtBurst::Bursts() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bursts;
}
