/*
 * Judges where the SCL and SDA lines may go, by ball-name syntax, the balls already taken and the
 * part's pin table. A single pin gets a yes or no, a pair gets a text with its faults, and a pair
 * that passes on an authored table may still get a warning. The checks for one pin and for the
 * pair apply the same tests in the same order, so a change to one belongs in the other too.
 */
#include "devices/I2cPinRules.h"

#include "devices/Fpga.h"
#include "devices/FpgaPin.h"
#include "foundation/text/StringHelpers.h"

#include <QPair>
#include <QRegularExpression>

#include <algorithm>

namespace I2cPinRules {

namespace {

// The reason a ball of a converted table is no I/O pin: a ball the package lacks, a transceiver
// pin, or a pin dedicated to another block (named, so that the user sees why).
QString NotAnIoPin(Fpga &part, const QString &line, const QString &pin)
{
    // The three-text form of arg fills all places in one pass, so a "%1" typed into the pin text
    // is not replaced.
    const QString text = QStringLiteral("The I2C %1 pin \"%2\" is not an I/O pin of the part %3").arg(line, pin, part.Part());
    if (const FpgaPin *dedicated = part.IoPinAt(pin))
        return text + QStringLiteral(": it is the dedicated pin %1.\n").arg(dedicated->Name());
    return text + QStringLiteral(".\n");
}

// Compares the text exactly. The pointer leads into the caller's list and holds only while that
// list is unchanged.
const TakenBall *FindTaken(const TakenBalls &taken, const QString &pin)
{
    const auto it = std::find_if(taken.cbegin(), taken.cend(), [&pin](const TakenBall &ball) { return ball.location == pin; });
    return it != taken.cend() ? &*it : nullptr;
}

} // namespace

// One to three capitals, then one to three digits: AB12 passes, while ab12 and A1234 fail.
bool IsBallName(const QString &text)
{
    // The whole text: "$" would also match before a final line break.
    static const QRegularExpression ball(QStringLiteral("\\A[A-Z]{1,3}[0-9]{1,3}\\z"));
    return ball.match(text).hasMatch();
}

QStringList OfferedLocations(Fpga &part)
{
    QStringList locations;
    for (const FpgaPin *pin : part.UserIoPins())
        locations.append(pin->Location());
    NaturalSort(locations);
    return locations;
}

// Taken balls are not looked at here, so the pair can still be refused.
Pins DefaultPins(Fpga &part)
{
    const QStringList locations = OfferedLocations(part);
    if (locations.size() < 2)
        return {};
    return {locations.at(0), locations.at(1)};
}

bool IsAccepted(Fpga *part, const QString &pin, const TakenBalls &taken)
{
    if (!part || !IsBallName(pin) || FindTaken(taken, pin))
        return false;
    // An authored table ends the test here; only a converted one is asked about the location.
    return part->PinTableAuthored() || part->IsIoPinLocation(pin);
}

// Each pin gets at most one line, for the first test it fails, and the clash of the two pins is
// added separately. With "a4" for both lines the text has three lines: two for the name and one
// for the clash.
QString Refusal(Fpga *part, const Pins &pins, const TakenBalls &taken)
{
    QString message;
    for (const auto &pin : {qMakePair(QStringLiteral("SCL"), pins.scl), qMakePair(QStringLiteral("SDA"), pins.sda)}) {
        if (pin.second.isEmpty())
            message += QStringLiteral("No I2C %1 pin is chosen.\n").arg(pin.first);
        else if (!IsBallName(pin.second))
            message += QStringLiteral("The I2C %1 pin \"%2\" is not a ball name (capital letters, then digits, "
                                      "as in A4 or AB12).\n")
                           .arg(pin.first, pin.second);
        else if (const TakenBall *ball = FindTaken(taken, pin.second))
            message += QStringLiteral("The I2C %1 pin \"%2\" is taken: the core's pin-out places %3 on it.\n")
                           .arg(pin.first, pin.second, ball->signal);
        else if (part && !part->PinTableAuthored() && !part->IsIoPinLocation(pin.second))
            message += NotAnIoPin(*part, pin.first, pin.second);
    }
    // Two empty pins are equal as well, but are already reported as not chosen.
    if (!pins.scl.isEmpty() && pins.scl == pins.sda)
        message += QStringLiteral("The I2C SCL and SDA pins are both \"%1\": one pin cannot carry both lines.\n")
                       .arg(pins.scl);
    return message;
}

QString AuthoredTableWarning(Fpga *part, const Pins &pins, const TakenBalls &taken)
{
    // Refused pins get no warning, as their faults are told by Refusal.
    if (!part || !part->PinTableAuthored() || !Refusal(part, pins, taken).isEmpty())
        return QString();
    return QStringLiteral("The I2C pins SCL \"%1\" and SDA \"%2\" are taken as given: the pin table of the part %3 "
                          "is not the vendor's and cannot confirm them. Check them against the vendor's pin-out.")
        .arg(pins.scl, pins.sda, part->Part());
}

} // namespace I2cPinRules
