#pragma once

#include "import/VcdVar.h"

// A variable as the database receives it: its full name "/scope/.../name" and its width (the
// number of bits of a regrouped bus, else the declared width).
struct VcdSignalEntry
{
    QString name;
    qint32 width = 0;
    QByteArray identifier;
    QMap<qint32, VcdBitDecl> bits;
};
