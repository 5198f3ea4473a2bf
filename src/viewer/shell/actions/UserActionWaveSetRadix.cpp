/*
 * Sets thread type 1 for every radix action and leaves comparing two actions to SameFields.
 */
#include "viewer/shell/actions/UserActionWaveSetRadix.h"

UserActionWaveSetRadix::UserActionWaveSetRadix(int source, int type)
    : UserAction(source, type, 1)
{
}

UserActionWaveSetRadix::~UserActionWaveSetRadix() = default;

bool UserActionWaveSetRadix::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
