/*
 * Limits a radix to the known range: 3 stays 3, while 0, 6 and -1 give 0.
 */
#include "viewer/config/text/ValueTextRadix.h"

int ValueTextRadix(int radix)
{
    return radix >= 1 && radix <= 5 ? radix : 0;
}
