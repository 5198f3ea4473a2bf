#pragma once

#include <QString>

// The short form of a hierarchical signal name: the part after its last "/" when short names are
// on (the whole name when it has none), else the name itself.
QString ShortSignalName(const QString &name, bool shortNames);
