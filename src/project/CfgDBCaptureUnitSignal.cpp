/*
 * Keeps a signal's private probe copy in step with the group that indexes it: assignment and
 * SetProbe both end in Changed, which invalidates that index.
 */
#include "project/CfgDBCaptureUnitSignal.h"

#include "project/CfgDBDataGroup.h"

CfgDBCaptureUnitSignal::CfgDBCaptureUnitSignal(const CfgDBCaptureUnitSignal &other)
{
    *this = other;
}

CfgDBCaptureUnitSignal &CfgDBCaptureUnitSignal::operator=(const CfgDBCaptureUnitSignal &other)
{
    if (this == &other)
        return *this;
    // Going through SetProbe copies the probe's contents and invalidates the target's own group;
    // m_group itself is never copied.
    if (other.m_probe)
        SetProbe(other.m_probe.get());
    else if (m_probe) {
        m_probe.reset();
        Changed();
    }
    m_data = other.m_data;
    m_trigger = other.m_trigger;
    return *this;
}

CfgDBCaptureUnitSignal::~CfgDBCaptureUnitSignal() = default;

void CfgDBCaptureUnitSignal::SetProbe(const CfgDBProbe *probe)
{
    if (!probe)
        return;
    if (!m_probe)
        m_probe = std::make_unique<CfgDBProbe>();
    *m_probe = *probe;
    Changed();
}

void CfgDBCaptureUnitSignal::Changed()
{
    // A signal outside any group has no index to invalidate.
    if (m_group)
        m_group->InvalidateIndex();
}

bool CfgDBCaptureUnitSignal::operator==(const CfgDBCaptureUnitSignal &other) const
{
    if (m_data != other.m_data || m_trigger != other.m_trigger)
        return false;
    // Without a probe on both sides, the signals match only if neither has one.
    if (!m_probe || !other.m_probe)
        return !m_probe && !other.m_probe;
    return *m_probe == *other.m_probe;
}
