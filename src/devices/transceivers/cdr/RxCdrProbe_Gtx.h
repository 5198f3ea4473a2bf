#pragma once

#include "devices/transceivers/cdr/RxCdrProbe.h"

// RXCDR_CFG values of the 7-series GTX receiver (72 bits).
class RxCdrProbe_Gtx : public RxCdrProbe
{
public:
    RxCdrProbe_Gtx();
};
