#include "insertion/cache/IPCacheAltQStd.h"
