/*
 * Answers reads of the tachometer register with a count worked out afresh from the control
 * register, unless a fixed count has been set. The hook holds the fan only weakly, so the caller
 * must keep the returned pointer: once the fan is gone, reads give the stored value again.
 */
#include "sim/probe/SimFan.h"

#include "sim/probe/SimProbe.h"

std::shared_ptr<SimFan> SimFan::Install(const std::shared_ptr<SimProbe> &probe)
{
    auto fan = std::make_shared<SimFan>();
    std::weak_ptr<SimFan> weak = fan;
    SimProbe *raw = probe.get();
    probe->SetRegisterReadHook(TachRegister, [raw, weak](quint8, quint16 stored) -> quint16 {
        const std::shared_ptr<SimFan> f = weak.lock();
        if (!f)
            return stored;
        {
            const std::lock_guard<std::mutex> lock(f->m_mutex);
            if (f->m_override >= 0)
                return quint16(f->m_override);
        }
        return CountFor(raw->Registers().Read(ControlRegister));
    });
    return fan;
}

quint16 SimFan::CountFor(quint16 control)
{
    switch (control & 0x7000) {
    case 0x7000:
        return FullSpeedCount;
    case 0x6000:
        return 0;
    case 0x5000: {
        const int on = (control >> 6) & 0x3F;
        const int off = control & 0x3F;
        // For 0x5430, on is 16 and off is 48, so the count is 400 * 16 / 64 = 100; both zero gives
        // 0 rather than a division by zero.
        return on + off == 0 ? 0 : quint16(FullSpeedCount * on / (on + off));
    }
    default:
        // Automatic: the probe's own choice for a cool board.
        return FullSpeedCount / 2;
    }
}

void SimFan::OverrideCount(int count)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_override = count;
}
