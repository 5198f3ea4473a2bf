#pragma once

#include <QList>
#include <QString>

class FpgaPin;

// The transceiver pins of one bank of a part. The pins belong to the part, not to the group.
using FpgaPinGroup = QList<FpgaPin *>;

// Bank of the group's first pin; empty for an empty group.
QString PinGroupBank(const FpgaPinGroup &group);
// I/O type of the group's first pin; empty for an empty group.
QString PinGroupIoType(const FpgaPinGroup &group);
// The first transceiver pin of the group with that kind, index and polarity; null when none.
FpgaPin *FindMgtPin(const FpgaPinGroup &group, int pinType, int pinIndex, int polarity);
// The first group of the list whose bank equals the bank; null when none.
FpgaPinGroup *FindPinGroup(const QList<FpgaPinGroup *> &groups, const QString &bank);
