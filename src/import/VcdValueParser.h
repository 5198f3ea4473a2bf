#pragma once

#include <QtGlobal>

#include <vector>

class VcdChunk;
class VcdIdTable;

// Parses the lines of a piece of a VCD file's value section into the piece's events. Pieces are
// parsed side by side on the reader's parser threads: the parser only reads the identifier table
// and writes its own piece. It stops at the first line it refuses (an unknown identifier, a
// vector longer than its variables, a time that is not a decimal below 2^56 or goes back within
// the piece, a line too long).
class VcdValueParser
{
public:
    // partOfEntry: the part of the signals each identifier entry feeds; the piece gets the events
    // of each part in a stream of its own, every time step in each.
    static void Parse(const VcdIdTable& ids, const std::vector<quint8>& partOfEntry, VcdChunk* chunk);
};
