#include "insertion/cache/IPCacheAltQPro.h"
