/*
 * Builds zoom actions for the WorkerLong thread type and compares them using SameFields.
 */
#include "viewer/views/input/UserActionZoom.h"

#include "viewer/shell/actions/UserActionType.h"

UserActionZoom::UserActionZoom(int source, int type) : UserAction(source, type, UserActionThread::WorkerLong)
{
}

bool UserActionZoom::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
