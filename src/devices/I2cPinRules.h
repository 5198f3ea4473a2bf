#pragma once

#include <QString>
#include <QStringList>

class Fpga;

// Where the core's I2C port (SCL and SDA) may go on a part. A part whose pin table is converted
// from the vendor's takes only its I/O pins; a part whose table is authored (ball locations laid
// out by rule) takes any ball name, since its table can neither confirm nor deny a real ball. On
// every part a pin must read as a ball name and SCL and SDA must be two pins.
namespace I2cPinRules {

// The two pins of the I2C port.
struct Pins
{
    QString scl;
    QString sda;
};

// Capital letters, then digits: A4, AB12, BU1.
bool IsBallName(const QString &text);

// The locations the part offers for the I2C port (its I/O pins), in natural order; loads the pins.
QStringList OfferedLocations(Fpga &part);

// The pins of a link on the part whose pins nobody chose: the first two locations it offers
// (empty texts when it offers fewer).
Pins DefaultPins(Fpga &part);

// Whether a single pin text is one the part takes (see above); a null part takes none.
bool IsAccepted(Fpga *part, const QString &pin);

// Why the port cannot be placed on the part as given, one line (ending in a line break) per
// fault; empty when it can. A null part is judged on the texts alone.
QString Refusal(Fpga *part, const Pins &pins);

// For pins the part takes although its table cannot confirm them (an authored table): one line
// naming the pins and the part and asking for a check against the vendor's pin-out. Empty for a
// converted table, a null part, or pins the part refuses.
QString AuthoredTableWarning(Fpga *part, const Pins &pins);

} // namespace I2cPinRules
