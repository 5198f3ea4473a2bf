/*
 * Sets thread type 1 for every colour action and leaves comparing two actions to SameFields.
 */
#include "viewer/shell/actions/UserActionWaveSetColor.h"

UserActionWaveSetColor::UserActionWaveSetColor(int source, int type)
    : UserAction(source, type, 1)
{
}

UserActionWaveSetColor::~UserActionWaveSetColor() = default;

bool UserActionWaveSetColor::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
