/*
 * Compares drags by their five flags besides source and type, so a move differs from a copy.
 */
#include "viewer/shell/actions/UserActionDragAndDrop.h"

UserActionDragAndDrop::UserActionDragAndDrop(int source, int type, int threadType)
    : UserAction(source, type, threadType)
{
}

UserActionDragAndDrop::~UserActionDragAndDrop() = default;

bool UserActionDragAndDrop::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
