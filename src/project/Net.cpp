#include "project/Net.h"
