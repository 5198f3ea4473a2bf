#pragma once

#include "capture/IPAccess.h"

// Run status of all capture units (registers 8 and up, one nibble per unit).
class IPCaptureRunStat : public IPAccess
{
    Q_OBJECT

public:
    explicit IPCaptureRunStat(QObject *parent = nullptr);

    void SetNrOfCaptureUnits(quint8 count);
    quint32 Read();
    bool SlowClk(quint8 unit) const { return Bit(unit, 0); }
    bool Oflw(quint8 unit) const { return Bit(unit, 2); }
    bool Uflw(quint8 unit) const { return Bit(unit, 3); }

private:
    bool Bit(quint8 unit, int bit) const;
};
