/*
 * Fixes the thread type at 1 and leaves comparing bus actions to SameFields.
 */
#include "viewer/shell/actions/UserActionWaveBus.h"

UserActionWaveBus::UserActionWaveBus(int source, int type)
    : UserAction(source, type, 1)
{
}

UserActionWaveBus::~UserActionWaveBus() = default;

bool UserActionWaveBus::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
