#pragma once

#include <QObject>
#include <QString>

class MMRAccess;

// The probe's fan: mode and PWM duty cycle through probe register 6, tachometer through
// register 128.
class Fan : public QObject
{
    Q_OBJECT
public:
    static constexpr quint8 ControlRegister = 6;
    static constexpr quint8 TachRegister = 128;
    static constexpr quint32 Refused = 0xFFFFFFFF;

    explicit Fan(MMRAccess *access, QObject *parent = nullptr);

    // 0 automatic, 1 static on, 2 static off, anything else PWM.
    quint32 SetMode(quint8 mode);
    // 0 to 100 %; above that Refused and nothing is written.
    quint32 SetDutyCycle(quint8 percent);
    // The speed (count x 15) in groups of three digits joined by "."; empty for 0 or on a read
    // error (whose status is returned).
    quint32 TachText(QString *text);

    // "1.234" for 1234, "60" for 60, "1.005" for 1005.
    static QString GroupDigits(quint32 value);

private:
    MMRAccess *m_access;
};
