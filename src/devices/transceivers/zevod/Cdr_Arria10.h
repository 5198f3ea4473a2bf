#pragma once

#include "devices/transceivers/zevod/Cdr.h"

// The receiver clock recovery of the Arria10 (the supply limits the highest rate): base band 1.6
// to 3.2 Gb/s, highest rate 12.5 Gb/s.
class Cdr_Arria10 : public Cdr
{
public:
    explicit Cdr_Arria10(CfgDBLinkSettings *linkSettings);

    QList<quint64> LineRates() override;
};
