#pragma once

#include <QtGlobal>

class EncSignalDefinition;

// One finished block of entries of one signal at one folding level, as handed to the file writer.
// The writer fills in the file offset at which the block landed.
struct BlockRecord
{
    const quint8 *bytes = nullptr;
    qint64 length = 0;
    const EncSignalDefinition *definition = nullptr;
    quint64 startSample = 0;
    quint32 nrOfEntries = 0;
    qint32 foldingLevel = 0;
    qint64 fileOffset = -1;
};
