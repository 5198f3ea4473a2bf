#include "import/VcdChunk.h"

void VcdChunk::Clear()
{
    text.clear();
    events.clear();
    endPosition = 0;
    lines = 0;
    hasTime = false;
    firstTime = Line();
    refused = Line();
    refusedTooLong = false;
}
