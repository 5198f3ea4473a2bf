/*
 * Passes the caller's thread type to the base and compares through SameFields.
 */
#include "viewer/views/input/UserActionMouse.h"

UserActionMouse::UserActionMouse(int source, int type, int threadType) : UserAction(source, type, threadType)
{
}

bool UserActionMouse::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
