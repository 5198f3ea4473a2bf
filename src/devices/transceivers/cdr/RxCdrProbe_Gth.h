#pragma once

#include "devices/transceivers/cdr/RxCdrProbe.h"

// RXCDR_CFG values of the 7-series GTH receiver (83 bits).
class RxCdrProbe_Gth : public RxCdrProbe
{
public:
    RxCdrProbe_Gth();
};
