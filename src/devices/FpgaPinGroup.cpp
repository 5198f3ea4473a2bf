/*
 * Answers questions about a bank's transceiver pins by linear search. A group's bank and I/O type
 * are read from its first pin alone, so a group is expected to hold pins of one bank.
 */
#include "devices/FpgaPinGroup.h"

#include "devices/FpgaPinMgt.h"

QString PinGroupBank(const FpgaPinGroup &group)
{
    return group.isEmpty() ? QString() : group.first()->Bank();
}

QString PinGroupIoType(const FpgaPinGroup &group)
{
    return group.isEmpty() ? QString() : group.first()->IoType();
}

FpgaPin *FindMgtPin(const FpgaPinGroup &group, int pinType, int pinIndex, int polarity)
{
    for (FpgaPin *pin : group) {
        // Pins of another class give null here and are passed over.
        const auto *mgt = dynamic_cast<const FpgaPinMgt *>(pin);
        if (mgt && mgt->MgtPinType() == pinType && mgt->MgtPinIndex() == pinIndex
            && mgt->Polarity() == polarity)
            return pin;
    }
    return nullptr;
}

FpgaPinGroup *FindPinGroup(const QList<FpgaPinGroup *> &groups, const QString &bank)
{
    for (FpgaPinGroup *group : groups) {
        // An empty group has an empty bank, so an empty bank text finds it.
        if (PinGroupBank(*group) == bank)
            return group;
    }
    return nullptr;
}
