#pragma once

#include "insertion/check/IPInsert.h"

// The configuration check of the Quartus edition: the shared checks on the "Checking
// configuration" row, after the edition check (no Quartus builds the core for a family other than
// the edition's, and Quartus Standard builds it for Arria 10 devices only: its transceiver and
// start-up clock sources exist for that family alone, so any other device is refused here, before
// the output folder is emptied). Quartus has no insertion step of its own and nothing to cancel here.
class IPInsertAlt : public IPInsert
{
    Q_OBJECT

public:
    static constexpr quint32 EditionFamilyError = 0x8003051a;

    // Why no Quartus builds the core for the device's family; empty when one does (or when no
    // family is chosen or the database does not know it, which the device check reports). The
    // run-insertion page asks it too, before a run starts any tool.
    static QString FamilyRefusal(const CfgDBFpga &fpga);

    quint32 CheckConfiguration() override;
    quint32 Insert(const QString &coreNetlist) override;
    void SetCancelled(bool cancelled) override;

private:
    // 0, or EditionFamilyError (reported) for a family no Quartus builds (FamilyRefusal) or for
    // Quartus Standard on a device other than an Arria 10.
    quint32 CheckEdition();
};
