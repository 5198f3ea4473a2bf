#pragma once

// A wave's radix as the radix argument of value texts: 1 to 5 as they are, anything else 0.
int ValueTextRadix(int radix);
