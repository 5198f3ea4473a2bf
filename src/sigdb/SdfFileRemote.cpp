/*
 * Clones the file object through its copy constructor; the caller owns the result.
 */
#include "sigdb/SdfFileRemote.h"

SdfFile *SdfFileRemote::Clone() const
{
    return new SdfFileRemote(*this);
}
