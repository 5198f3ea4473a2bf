#pragma once

#include "insertion/cache/IPCacheAlt.h"

// The cache of the Quartus Pro generation; what differs between the editions is read from
// the installed Quartus.
class IPCacheAltQPro : public IPCacheAlt
{
    Q_OBJECT

public:
    IPCacheAltQPro() = default;
};
