#pragma once

#include "import/VcdBitDecl.h"

#include <QMap>

// A variable of a VCD scope: a plain variable (name, width, identifier) or a bus regrouped from
// bit declarations such as "d [3]" (bits by bit number).
struct VcdVar
{
    QString name;
    qint32 width = -1;
    QByteArray identifier;
    QMap<qint32, VcdBitDecl> bits;
};
