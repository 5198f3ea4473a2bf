#pragma once

#include <QString>

// The reference-clock limits of a device family, which may depend on the package and speed grade.
class DeviceAC
{
public:
    DeviceAC() = default;
    virtual ~DeviceAC() = default;

    void Set(const QString &package, const QString &speedGrade)
    {
        m_package = package;
        m_speedGrade = speedGrade;
    }
    QString Package() const { return m_package; }
    QString SpeedGrade() const { return m_speedGrade; }

    virtual quint64 MaxRefClock() const = 0;
    virtual quint64 MinRefClock() const = 0;

private:
    QString m_package;
    QString m_speedGrade;
};
