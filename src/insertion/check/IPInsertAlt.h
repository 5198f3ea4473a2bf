#pragma once

#include "insertion/check/IPInsert.h"

// The configuration check of the Quartus edition: the shared checks on the "Checking
// configuration" row, after the edition check (Quartus Standard builds the core for Arria 10
// devices only: its transceiver and start-up clock sources exist for that family alone, so any
// other device is refused here, before a tool runs or the output folder is emptied). Quartus has
// no insertion step of its own and nothing to cancel here.
class IPInsertAlt : public IPInsert
{
    Q_OBJECT

public:
    static constexpr quint32 EditionFamilyError = 0x8003051a;

    quint32 CheckConfiguration() override;
    quint32 Insert(const QString &coreNetlist) override;
    void SetCancelled(bool cancelled) override;

private:
    // 0, or EditionFamilyError (reported) for Quartus Standard on a device other than an Arria 10.
    quint32 CheckEdition();
};
