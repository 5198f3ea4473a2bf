/*
 * Copies a transceiver pin at its full type; the caller owns the copy.
 */
#include "devices/FpgaPinMgt.h"

FpgaPinMgt::~FpgaPinMgt() = default;

FpgaPin *FpgaPinMgt::Clone() const
{
    return new FpgaPinMgt(*this);
}
