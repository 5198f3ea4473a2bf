/*
 * Copies an attribute's value into the field with the matching name; the match is exact and
 * case-sensitive, so "name" sets nothing.
 */
#include "app/version/VersionItem.h"

void VersionItem::SetAttribute(const QString &name, const QString &value)
{
    if (name == QLatin1String("ItemType"))
        m_itemType = value;
    else if (name == QLatin1String("Name"))
        m_name = value;
    else if (name == QLatin1String("Release"))
        m_release = value;
    else if (name == QLatin1String("Build"))
        m_build = value;
    else if (name == QLatin1String("Version"))
        m_version = value;
}
