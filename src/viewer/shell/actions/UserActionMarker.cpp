/*
 * Fixes the thread type to 1; updates at positions 10 and 11 differ, as m_value is compared.
 */
#include "viewer/shell/actions/UserActionMarker.h"

UserActionMarker::UserActionMarker(int source, int type)
    : UserAction(source, type, 1)
{
}

UserActionMarker::~UserActionMarker() = default;

bool UserActionMarker::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
