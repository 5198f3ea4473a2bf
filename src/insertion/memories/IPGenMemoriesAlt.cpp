#include "insertion/memories/IPGenMemoriesAlt.h"
