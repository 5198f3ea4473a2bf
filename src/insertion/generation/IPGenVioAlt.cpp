#include "insertion/generation/IPGenVioAlt.h"
