/*
 * Takes the thread type from the caller, unlike the radix and colour actions, and compares through
 * SameFields.
 */
#include "viewer/shell/actions/UserActionWaveSetFormat.h"

UserActionWaveSetFormat::UserActionWaveSetFormat(int source, int type, int threadType)
    : UserAction(source, type, threadType)
{
}

UserActionWaveSetFormat::~UserActionWaveSetFormat() = default;

bool UserActionWaveSetFormat::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
