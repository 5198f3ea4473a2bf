#pragma once

#include "insertion/check/IPInsert.h"

// The configuration check of the Quartus edition: the shared checks on the "Checking
// configuration" row. Quartus has no insertion step of its own and nothing to cancel here.
class IPInsertAlt : public IPInsert
{
    Q_OBJECT

public:
    quint32 CheckConfiguration() override;
    quint32 Insert(const QString &coreNetlist) override;
    void SetCancelled(bool cancelled) override;
};
