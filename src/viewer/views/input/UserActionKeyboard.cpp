/*
 * Builds key actions for the WorkerLong thread type and leaves their comparison to SameFields.
 */
#include "viewer/views/input/UserActionKeyboard.h"

#include "viewer/shell/actions/UserActionType.h"

UserActionKeyboard::UserActionKeyboard(int source, int type) : UserAction(source, type, UserActionThread::WorkerLong)
{
}

bool UserActionKeyboard::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
