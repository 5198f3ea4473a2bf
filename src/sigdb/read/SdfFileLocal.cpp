/*
 * Clones a local file at its own type, avoiding slicing.
 */
#include "sigdb/read/SdfFileLocal.h"

SdfFile *SdfFileLocal::Clone() const
{
    return new SdfFileLocal(*this);
}
