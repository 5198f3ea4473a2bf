#pragma once

#include "project/CfgDBProbe.h"

#include <memory>

class CfgDBDataGroup;

// One probed signal of a data group: a private copy of its probe and the Data and Trigger flags.
class CfgDBCaptureUnitSignal
{
public:
    CfgDBCaptureUnitSignal() = default;
    CfgDBCaptureUnitSignal(const CfgDBCaptureUnitSignal &other);
    CfgDBCaptureUnitSignal &operator=(const CfgDBCaptureUnitSignal &other);
    ~CfgDBCaptureUnitSignal();

    // Copies name, id and width into the signal's own probe, creating it on first use.
    void SetProbe(const CfgDBProbe *probe);
    // The signal's own probe; null until first set. It is read-only: the group that holds the
    // signal indexes it by probe name, so a rename goes through SetProbe, which keeps that index
    // current.
    const CfgDBProbe *Probe() const { return m_probe.get(); }

    bool Data() const { return m_data; }
    void SetData(const bool &data) { m_data = data; }
    bool Trigger() const { return m_trigger; }
    void SetTrigger(const bool &trigger) { m_trigger = trigger; }

    // Probes equal by name, id and width, and both flags equal.
    bool operator==(const CfgDBCaptureUnitSignal &other) const;
    bool operator!=(const CfgDBCaptureUnitSignal &other) const { return !(*this == other); }

    // Name, id and width of the probe, empty values when the signal has none.
    QString ProbeName() const { return m_probe ? m_probe->Name() : QString(); }
    qint32 ProbeId() const { return m_probe ? m_probe->Id() : 0; }
    qint32 ProbeWidth() const { return m_probe ? m_probe->Width() : 0; }

private:
    friend class CfgDBDataGroup;
    void Changed();

    std::unique_ptr<CfgDBProbe> m_probe;
    bool m_data = true;
    bool m_trigger = true;
    CfgDBDataGroup *m_group = nullptr; // the group holding the signal, not owned
};
