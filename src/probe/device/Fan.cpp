/*
 * Turns fan settings into masked writes of one control register, where mode and duty cycle have
 * separate bit fields, and the tachometer count into display text.
 */
#include "probe/device/Fan.h"

#include "probe/access/MMRAccess.h"

namespace {
constexpr quint16 ModeMask = 0x7000;
constexpr quint16 DutyMask = 0x0FFF;
constexpr quint16 MaxCount = 44;
} // namespace

Fan::Fan(MMRAccess *access, QObject *parent) : QObject(parent), m_access(access) {}

quint32 Fan::SetMode(quint8 mode)
{
    quint16 value = 0x5000;
    switch (mode) {
    case 0: value = 0x1000; break;
    case 1: value = 0x7000; break;
    case 2: value = 0x6000; break;
    default: break;
    }
    return m_access->Write(ControlRegister, value, ModeMask);
}

quint32 Fan::SetDutyCycle(quint8 percent)
{
    if (percent > 100)
        return Refused;
    // The on and off counts add up to 44, with the on count rounded down: 50 % gives 22 and 22, 35
    // % gives 15 and 29.
    const quint16 on = quint16(percent * MaxCount / 100);
    return m_access->Write(ControlRegister, quint16((on << 6) | (MaxCount - on)), DutyMask);
}

QString Fan::GroupDigits(quint32 value)
{
    QString digits = QString::number(value);
    // Works from the right so that earlier insertions do not shift later positions: 1234567
    // becomes "1234.567", then "1.234.567".
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, '.');
    return digits;
}

quint32 Fan::TachText(QString *text)
{
    text->clear();
    quint16 count = 0;
    if (const quint32 status = m_access->Read(TachRegister, &count))
        return status;
    const quint16 speed = quint16(count * 15u);
    if (speed != 0)
        *text = GroupDigits(speed);
    return 0;
}
