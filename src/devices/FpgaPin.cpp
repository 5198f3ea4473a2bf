/*
 * Clone copies the pin's texts into a new, independent object.
 */
#include "devices/FpgaPin.h"

FpgaPin::~FpgaPin() = default;

FpgaPin *FpgaPin::Clone() const
{
    return new FpgaPin(*this);
}
