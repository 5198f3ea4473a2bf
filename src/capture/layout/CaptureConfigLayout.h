#pragma once

#include <QtGlobal>

class CfgDBCoreInsertion;
class CfgDBDesignDebugging;

// Width of every field of one capture unit's configuration shift register, in stream order.
struct CaptureConfigLayout
{
    qint32 SelectBits = 0;
    qint32 PatternBits = 0;
    qint32 LogicModeBits = 0;
    qint32 LogicOperatorBits = 0;
    qint32 LogicPolarityBits = 0;
    qint32 RangeModeBits = 0;
    qint32 RangeOperatorBits = 0;
    qint32 CountBits = 0;
    qint32 ContinuousBits = 0;
    qint32 ExtEnableBits = 0;
    qint32 ExtModeBits = 0;
    qint32 ExtPolarityBits = 0;
    qint32 ExtSyncBits = 0;
    qint32 FinalModeBits = 0;
    qint32 TriggerMaskBits = 0;
    qint32 TotalBits = 0;
    qint32 TotalBytes = 0;
    qint32 Spare0 = 0;
    qint32 Spare1 = 0;
};

// The layout of unit `unit`; the design-debugging settings do not change it. A unit index outside the
// project gives an empty layout.
CaptureConfigLayout ComputeCaptureConfigLayout(const CfgDBCoreInsertion *core, const CfgDBDesignDebugging *unused,
                                               int unit);
