/*
 * Finds how many bytes a file name may have in a folder and shortens names to such a limit.
 */
#include "foundation/files/FileNameRoom.h"

#include <climits>

#include <unistd.h>

namespace FileNameRoom {

long Longest(const QByteArray &folder)
{
    const long max = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

QByteArray Cut(const QByteArray &name, int max)
{
    if (name.size() <= max)
        return name;
    int at = qMax(max, 0);
    // "aé" is 61 C3 A9: with max 2, byte 2 is a continuation byte, so the cut moves back to 1 and
    // leaves "a".
    while (at > 0 && (uchar(name.at(at)) & 0xC0) == 0x80)
        --at;
    return name.left(at);
}

} // namespace FileNameRoom
