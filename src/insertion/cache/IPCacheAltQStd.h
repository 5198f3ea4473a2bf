#pragma once

#include "insertion/cache/IPCacheAlt.h"

// The cache of the Quartus Standard generation; what differs between the editions is read from
// the installed Quartus.
class IPCacheAltQStd : public IPCacheAlt
{
    Q_OBJECT

public:
    IPCacheAltQStd() = default;
};
