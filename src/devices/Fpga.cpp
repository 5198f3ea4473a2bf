/*
 * Holds the pins of one FPGA part and answers questions about them by location, bank and kind.
 * Pins arrive through AddPin, which also sorts transceiver pins into one group per bank. Loading
 * is lazy: the non-const queries emit UsingPart while the list is empty, and a connected receiver
 * can then add the pins. The const lookups do not ask and see only what is already there.
 */
#include "devices/Fpga.h"

#include "devices/FpgaPinMgt.h"

#include <algorithm>

namespace {

// I/O types of the pins that belong to a block of their own and take no signal of the design.
bool IsDedicated(const FpgaPin &pin)
{
    return pin.IoType() == QLatin1String("XADC") || pin.IoType() == QLatin1String("PS");
}

} // namespace

Fpga::Fpga() = default;

// The part owns its pins and groups. Groups merely point at the same pins, so a pin is deleted
// once, through m_pins.
Fpga::~Fpga()
{
    qDeleteAll(m_groups);
    qDeleteAll(m_pins);
}

void Fpga::AddPin(FpgaPin *pin)
{
    if (!pin)
        return;
    m_pins.append(pin);
    if (dynamic_cast<FpgaPinMgt *>(pin))
        AddMgtPinToGroup(pin);
}

void Fpga::AddMgtPinToGroup(FpgaPin *pin)
{
    FpgaPinGroup *group = FindPinGroup(m_groups, pin->Bank());
    if (!group) {
        group = new FpgaPinGroup;
        m_groups.append(group);
    }
    group->append(pin);
}

void Fpga::RequestPins()
{
    // A receiver must add the pins before the emit returns, or the caller still sees an empty
    // list. While it stays empty, each query asks again.
    if (m_pins.isEmpty())
        emit UsingPart(m_part);
}

const QList<FpgaPin *> &Fpga::Pins()
{
    RequestPins();
    return m_pins;
}

QList<FpgaPin *> Fpga::IoPins()
{
    RequestPins();
    QList<FpgaPin *> result;
    for (FpgaPin *pin : qAsConst(m_pins)) {
        if (!dynamic_cast<FpgaPinMgt *>(pin))
            result.append(pin);
    }
    return result;
}

QList<FpgaPin *> Fpga::UserIoPins()
{
    QList<FpgaPin *> result = IoPins();
    result.erase(std::remove_if(result.begin(), result.end(), [](const FpgaPin *pin) { return IsDedicated(*pin); }),
                 result.end());
    return result;
}

FpgaPin *Fpga::IoPinAt(const QString &location)
{
    RequestPins();
    // PinByLocation does not load pins itself, hence the request first.
    FpgaPin *pin = PinByLocation(location);
    return pin && !dynamic_cast<FpgaPinMgt *>(pin) ? pin : nullptr;
}

bool Fpga::IsIoPinLocation(const QString &location)
{
    const FpgaPin *pin = IoPinAt(location);
    return pin && !IsDedicated(*pin);
}

bool Fpga::HasMgtPins()
{
    RequestPins();
    return std::any_of(m_pins.cbegin(), m_pins.cend(),
                       [](FpgaPin *pin) { return dynamic_cast<FpgaPinMgt *>(pin) != nullptr; });
}

const QList<FpgaPinGroup *> &Fpga::MgtPinGroups()
{
    RequestPins();
    return m_groups;
}

FpgaPinGroup *Fpga::MgtPinGroup(const QString &bank)
{
    RequestPins();
    return FindPinGroup(m_groups, bank);
}

QList<FpgaPin *> Fpga::MgtPinsOfBank(const QString &bank)
{
    RequestPins();
    QList<FpgaPinMgt *> mgtPins;
    for (FpgaPin *pin : qAsConst(m_pins)) {
        auto *mgt = dynamic_cast<FpgaPinMgt *>(pin);
        if (mgt && mgt->Bank() == bank)
            mgtPins.append(mgt);
    }
    // Pins come in the order of their transceiver index, not in the order they were added.
    std::sort(mgtPins.begin(), mgtPins.end(), [](const FpgaPinMgt *a, const FpgaPinMgt *b) {
        return a->MgtPinIndex() < b->MgtPinIndex();
    });
    QList<FpgaPin *> result;
    result.reserve(mgtPins.size());
    for (FpgaPinMgt *mgt : qAsConst(mgtPins))
        result.append(mgt);
    return result;
}

QStringList Fpga::MgtBanks()
{
    RequestPins();
    QStringList banks;
    banks.reserve(m_groups.size());
    for (const FpgaPinGroup *group : qAsConst(m_groups))
        banks.append(PinGroupBank(*group));
    // Sorted as text, so "1C" comes before "1D".
    std::sort(banks.begin(), banks.end());
    return banks;
}

QString Fpga::SlrOfBank(const QString &bank) const
{
    // The first pin found in the bank decides; an unknown bank gives an empty string.
    for (const FpgaPin *pin : m_pins) {
        if (pin->Bank() == bank)
            return pin->Slr();
    }
    return QString();
}

QStringList Fpga::SlrsOfBanks(const QStringList &banks) const
{
    QStringList slrs;
    for (const QString &bank : banks) {
        const QString slr = SlrOfBank(bank);
        // Banks without a region are skipped, so positions in the result need not match those in
        // the input. Repeated regions stay.
        if (!slr.isEmpty())
            slrs.append(slr);
    }
    return slrs;
}

FpgaPin *Fpga::PinByLocation(const QString &location) const
{
    for (FpgaPin *pin : m_pins) {
        if (pin->Location() == location)
            return pin;
    }
    return nullptr;
}

QString Fpga::GtTypeOfPin(const QString &location) const
{
    const FpgaPin *pin = PinByLocation(location);
    return pin ? GtTypeFromPinName(pin->Name()) : QString();
}

QString Fpga::GtTypeFromPinName(const QString &pinName)
{
    if (pinName.isEmpty())
        return QString();
    // Takes two letters from the first "GX", or from the start without one: "IO_GXB" gives "GX",
    // "MGT" gives "MG".
    const int gx = pinName.indexOf(QLatin1String("GX"));
    const QString rest = gx >= 0 ? pinName.mid(gx) : pinName;
    return rest.left(2);
}
