#pragma once

#include <QString>

// One probed bit of the user's design and the core pin it feeds: exactly one of the data pin and
// the trigger pin is set (a path such as vdr_top/cu0_dg1_Trig[5]).
class ProbeConnection
{
public:
    ProbeConnection() = default;
    ProbeConnection(const QString &netName, const QString &dataPin, const QString &triggerPin)
        : m_netName(netName), m_dataPin(dataPin), m_triggerPin(triggerPin)
    {
    }

    QString NetName() const { return m_netName; }
    QString DataPin() const { return m_dataPin; }
    QString TriggerPin() const { return m_triggerPin; }

    bool operator==(const ProbeConnection &other) const
    {
        return m_netName == other.m_netName && m_dataPin == other.m_dataPin
               && m_triggerPin == other.m_triggerPin;
    }

private:
    QString m_netName;
    QString m_dataPin;
    QString m_triggerPin;
};
