#pragma once

#include <QList>
#include <QString>

// One probe of a regrouped data group, in bit order: its name, its width in bits and whether it
// is a trigger probe.
struct RemapProbe
{
    QString name;
    qint32 width = 1;
    bool trigger = false;
};

using RemapProbeList = QList<RemapProbe>;
