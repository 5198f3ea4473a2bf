#include "insertion/generation/IPGenVio.h"
