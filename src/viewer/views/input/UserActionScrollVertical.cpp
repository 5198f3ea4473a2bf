/*
 * Builds scroll actions with the WorkerLong thread type; equality is decided by SameFields.
 */
#include "viewer/views/input/UserActionScrollVertical.h"

#include "viewer/shell/actions/UserActionType.h"

UserActionScrollVertical::UserActionScrollVertical(int source, int type)
    : UserAction(source, type, UserActionThread::WorkerLong)
{
}

bool UserActionScrollVertical::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
