/*
 * Overrides Clone so that copying through an FpgaPin pointer keeps the type.
 */
#include "devices/FpgaPinDiff.h"

FpgaPinDiff::~FpgaPinDiff() = default;

FpgaPin *FpgaPinDiff::Clone() const
{
    return new FpgaPinDiff(*this);
}
