/*
 * Builds reorder actions for the thread type the caller picks and leaves comparing them to
 * SameFields.
 */
#include "viewer/shell/actions/UserActionWaveReorder.h"

UserActionWaveReorder::UserActionWaveReorder(int source, int type, int threadType)
    : UserAction(source, type, threadType)
{
}

UserActionWaveReorder::~UserActionWaveReorder() = default;

bool UserActionWaveReorder::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
