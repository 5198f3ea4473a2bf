/*
 * Compares searches by source, type and flags; requests differing just in text count as the same.
 */
#include "viewer/shell/actions/UserActionFind.h"

UserActionFind::UserActionFind(int source, int type, int threadType)
    : UserAction(source, type, threadType)
{
}

UserActionFind::~UserActionFind() = default;

bool UserActionFind::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
