#pragma once

#include <QVector>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>

class SimProbe;

// The probe's MGT Burst command: the data words go over the selected transceiver lane to the
// debug core (a downstream target) and its answer comes back as one MGT Burst message carrying
// the status bits and the bytes read.
//
// Switches: status bits set in every reply; mute (no reply at all).
class SimMgtBurst
{
public:
    // The debug core's side: the lane (0-3) and the data words (bit 9 last, bit 8 first,
    // bits 7-0 data); returns the bytes it answers.
    using Target = std::function<QVector<quint8>(int lane, const QVector<quint16> &words)>;

    static std::shared_ptr<SimMgtBurst> Install(const std::shared_ptr<SimProbe> &probe);

    void SetTarget(Target target);
    void SetStatusBits(quint16 bits);
    void SetMute(bool on);
    // The lane and words of the last burst received.
    int LastLane() const;
    QVector<quint16> LastWords() const;
    int Bursts() const;

private:
    void Run(SimProbe *probe, const quint16 *command, int words);

    mutable std::mutex m_mutex;
    Target m_target;
    quint16 m_statusBits = 0;
    bool m_mute = false;
    int m_lastLane = -1;
    QVector<quint16> m_lastWords;
    int m_bursts = 0;
};
