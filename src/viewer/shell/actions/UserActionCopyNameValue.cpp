/*
 * Delegates equality to SameFields, so two copy requests match when source, type and both flags
 * agree.
 */
#include "viewer/shell/actions/UserActionCopyNameValue.h"

UserActionCopyNameValue::UserActionCopyNameValue(int source, int type, int threadType)
    : UserAction(source, type, threadType)
{
}

UserActionCopyNameValue::~UserActionCopyNameValue() = default;

bool UserActionCopyNameValue::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
