/*
 * Builds full names by walking up the chain of parents, and keeps the one separator shared by all
 * items behind a mutex, so threads may set and read it concurrently.
 */
#include "vendortool/netlist/NetlistObject.h"

#include <mutex>

namespace {

std::mutex g_separatorLock;
QString g_separator;

} // namespace

QString NetlistObject::FullName() const
{
    if (!m_parent)
        return QString();
    const QString parentName = m_parent->FullName();
    return parentName.isEmpty() ? m_name : parentName + HierarchySeparator() + m_name;
}

void NetlistObject::SetHierarchySeparator(const QString &separator)
{
    const std::lock_guard<std::mutex> lock(g_separatorLock);
    g_separator = separator;
}

QString NetlistObject::HierarchySeparator()
{
    const std::lock_guard<std::mutex> lock(g_separatorLock);
    return g_separator;
}
