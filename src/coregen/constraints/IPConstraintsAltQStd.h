#pragma once

#include "coregen/constraints/IPConstraintsAlt.h"

// The constraints step for Quartus Standard: its reference-clock and lane-pin assignments.
class IPConstraintsAltQStd : public IPConstraintsAlt
{
    Q_OBJECT

public:
    IPConstraintsAltQStd();
    ~IPConstraintsAltQStd() override;

    void RefClockIoConstraints(QTextStream &out, const QString &port) override;
    void TransceiverIoConstraints(QTextStream &out, const QString &port) override;
};
