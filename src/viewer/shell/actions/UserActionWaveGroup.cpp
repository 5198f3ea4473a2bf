/*
 * Passes the caller's thread type on to the base and leaves comparing group actions to SameFields.
 */
#include "viewer/shell/actions/UserActionWaveGroup.h"

UserActionWaveGroup::UserActionWaveGroup(int source, int type, int threadType)
    : UserAction(source, type, threadType)
{
}

UserActionWaveGroup::~UserActionWaveGroup() = default;

bool UserActionWaveGroup::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
