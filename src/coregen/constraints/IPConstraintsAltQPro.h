#pragma once

#include "coregen/constraints/IPConstraintsAlt.h"

// The constraints step for Quartus Pro: its reference-clock and lane-pin assignments.
class IPConstraintsAltQPro : public IPConstraintsAlt
{
    Q_OBJECT

public:
    IPConstraintsAltQPro();
    ~IPConstraintsAltQPro() override;

    void RefClockIoConstraints(QTextStream &out, const QString &port) override;
    void TransceiverIoConstraints(QTextStream &out, const QString &port) override;
};
