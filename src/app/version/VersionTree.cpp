/*
 * Searches the parsed file depth first for the entry of one vendor and system. Find stores what is
 * wanted and clears the walk's state, then Visit updates the current vendor and system as it meets
 * their elements. The caller learns of a miss from the empty strings, not from the return value.
 */
#include "app/version/VersionTree.h"

#include "app/version/VersionItem.h"

quint32 VersionTree::Find(const QString &vendor, const QString &osType, const QString &osVersion,
                          QString &release, QString &build)
{
    m_currentVendor.clear();
    m_currentOsName.clear();
    m_currentOsVersion.clear();
    release.clear();
    build.clear();
    m_wantedVendor = vendor;
    m_wantedOsType = osType;
    m_wantedOsVersion = osVersion;
    Visit(Root(), release, build);
    return 0;
}

void VersionTree::Visit(const VersionTreeNode *node, QString &release, QString &build)
{
    if (const VersionItem *item = node->Item()) {
        if (item->ItemType() == QLatin1String("Vendor")) {
            m_currentVendor = item->Name();
        } else if (item->ItemType() == QLatin1String("OS")) {
            m_currentOsName = item->Name();
            m_currentOsVersion = item->Version();
            if (m_currentVendor == m_wantedVendor && m_currentOsName == m_wantedOsType &&
                m_currentOsVersion == m_wantedOsVersion) {
                release = item->Release();
                build = item->Build();
                return;
            }
        }
    }
    for (const VersionTreeNode *child : node->Children()) {
        Visit(child, release, build);
        // Both texts must be filled to stop. A match that has a release but no build lets the walk
        // go on, and a later match overwrites both.
        if (!release.isEmpty() && !build.isEmpty())
            return;
    }
}
