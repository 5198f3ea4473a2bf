/*
 * Turns a capture unit's project settings into field widths in bits, then adds them up and rounds
 * to bytes. The trigger fields scale with the number of trigger units. A null core or unit returns
 * early with the zero widths of a default-constructed layout.
 */
#include "capture/layout/CaptureConfigLayout.h"

#include "capture/layout/CaptureUnitWidths.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBCoreInsertion.h"

CaptureConfigLayout ComputeCaptureConfigLayout(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *unused,
                                               int unit)
{
    Q_UNUSED(unused)
    CaptureConfigLayout l;
    if (core == nullptr)
        return l;
    const CfgDBCaptureUnit *cu = core->CaptureUnits()->CaptureUnit(unit);
    if (cu == nullptr)
        return l;
    const qint32 groups = cu->NrOfDataGroups();
    const qint32 t = cu->NrOfTriggerUnits();
    const qint32 w = cu->MaxTriggerWidth();
    const qint32 k = cu->CounterWidth();
    const qint32 u = core->CaptureUnits()->NrOfCaptureUnits();
    const bool type1 = cu->TriggerUnitType() == 1;

    // Enough bits for the highest group index: 5 groups need NrOfBits(4) = 3, while a single group
    // needs no selection.
    l.SelectBits = groups > 1 ? NrOfBits(quint32(groups - 1)) : 0;
    l.PatternBits = 3 * t * w;
    l.LogicModeBits = t * w;
    l.LogicOperatorBits = 2 * t * w;
    l.LogicPolarityBits = 2 * t;
    l.RangeModeBits = type1 ? t : 0;
    l.RangeOperatorBits = type1 && t > 0 ? 3 * t : 0;
    l.CountBits = t * k;
    l.ContinuousBits = l.CountBits != 0 ? t : 0;
    // The four Ext fields take up space only with more than one capture unit: 3 units with 2
    // trigger units give 6, 6, 6 and 3 bits.
    l.ExtEnableBits = u > 1 ? u * t : 0;
    l.ExtModeBits = l.ExtEnableBits != 0 ? u * t : 0;
    l.ExtPolarityBits = l.ExtEnableBits != 0 ? u * t : 0;
    l.ExtSyncBits = l.ExtEnableBits != 0 ? u : 0;
    l.FinalModeBits = 2 * t;
    l.TriggerMaskBits = cu->StorageQualification() ? 1 : 0;
    l.TotalBits = l.SelectBits + l.PatternBits + l.LogicModeBits + l.LogicOperatorBits + l.LogicPolarityBits
                  + l.RangeModeBits + l.RangeOperatorBits + l.CountBits + l.ContinuousBits + l.ExtEnableBits
                  + l.ExtModeBits + l.ExtPolarityBits + l.ExtSyncBits + l.FinalModeBits + l.TriggerMaskBits;
    // Rounds up, so 49 bits take 7 bytes.
    l.TotalBytes = (l.TotalBits + 7) / 8;
    return l;
}
