#pragma once

#include "app/version/VersionTreeNode.h"

#include <QString>

// The parsed version file (its root node) and the search for the release of one vendor and
// operating system.
class VersionTree : public VersionTreeNode
{
public:
    VersionTreeNode *Root() { return this; }

    // Walks the tree in document order; an "OS" element whose vendor (the last "Vendor" element
    // before it), name and version match gives its Release and Build. The first match with both
    // ends the walk. Always returns 0.
    quint32 Find(const QString &vendor, const QString &osType, const QString &osVersion,
                 QString &release, QString &build);

private:
    void Visit(const VersionTreeNode *node, QString &release, QString &build);

    QString m_wantedVendor;
    QString m_wantedOsType;
    QString m_wantedOsVersion;
    QString m_currentVendor;
    QString m_currentOsName;
    QString m_currentOsVersion;
};
