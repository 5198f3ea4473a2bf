#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Fpga;

// Where the core's I2C port (SCL and SDA) may go on a part. A part whose pin table is converted
// from the vendor's takes only its I/O pins; a part whose table is authored (ball locations laid
// out by rule) takes any ball name, since its table can neither confirm nor deny a real ball. On
// every part a pin must read as a ball name, must not be a ball the core's pin-out gives another
// of its signals, and SCL and SDA must be two pins.
namespace I2cPinRules {

// The two pins of the I2C port.
struct Pins
{
    QString scl;
    QString sda;
};

// A ball the core's pin-out gives another of its signals, and that signal as the user knows it.
struct TakenBall
{
    QString location;
    QString signal;
};
using TakenBalls = QList<TakenBall>;

// Capital letters, then digits, and nothing else: A4, AB12, BU1.
bool IsBallName(const QString &text);

// The locations the part offers for the I2C port (its I/O pins), in natural order; loads the pins.
QStringList OfferedLocations(Fpga &part);

// The pins of a link on the part whose pins nobody chose: the first two locations it offers
// (empty texts when it offers fewer).
Pins DefaultPins(Fpga &part);

// Whether a single pin text is one the part takes beside the taken balls (see above); a null part
// takes none.
bool IsAccepted(Fpga *part, const QString &pin, const TakenBalls &taken);

// Why the port cannot be placed on the part beside the taken balls, one line (ending in a line
// break) per fault; empty when it can. A null part is judged on the texts and the taken balls.
QString Refusal(Fpga *part, const Pins &pins, const TakenBalls &taken);

// For pins the part takes although its table cannot confirm them (an authored table): one line
// naming the pins and the part and asking for a check against the vendor's pin-out. Empty for a
// converted table, a null part, or pins the part refuses.
QString AuthoredTableWarning(Fpga *part, const Pins &pins, const TakenBalls &taken);

} // namespace I2cPinRules
