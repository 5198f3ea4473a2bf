/*
 * Compares load requests by path text as well, so two spellings of one file differ.
 */
#include "viewer/shell/actions/UserActionLoadFile.h"

UserActionLoadFile::UserActionLoadFile(int source, int type, int threadType)
    : UserAction(source, type, threadType)
{
}

UserActionLoadFile::~UserActionLoadFile() = default;

bool UserActionLoadFile::IsSame(const UserAction &other) const
{
    return SameFields(*this, other);
}
