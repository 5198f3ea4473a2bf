#include "project/CfgDBSystemDevice.h"
