/*
 * Clones a remote file; the copy shares the same service pointer.
 */
#include "sigdb/read/SdfFileRemote.h"

SdfFile *SdfFileRemote::Clone() const
{
    return new SdfFileRemote(*this);
}
