#pragma once

#include "devices/transceivers/zevod/Cdr.h"

// The receiver clock recovery of the Stratix10 (no supply limit): base band 1.6 to 3.2 Gb/s,
// highest rate 12.5 Gb/s.
class Cdr_Stratix10 : public Cdr
{
public:
    explicit Cdr_Stratix10(CfgDBLinkSettings *linkSettings);

    QList<quint64> LineRates() override;
};
