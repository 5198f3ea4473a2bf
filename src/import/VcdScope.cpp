/*
 * Each scope owns its child scopes and variables through unique_ptr, so the raw pointers it hands
 * out stay valid while its vectors grow.
 */
#include "import/VcdScope.h"

VcdScope::VcdScope(const QString& name) : m_name(name) {}

VcdScope* VcdScope::AddChild(const QString& name)
{
    m_children.push_back(std::make_unique<VcdScope>(name));
    return m_children.back().get();
}

void VcdScope::AddVar(const VcdVar& var)
{
    m_vars.push_back(std::make_unique<VcdVar>(var));
    // A repeated name is still listed, but lookups keep the first.
    if (!m_byName.contains(var.name))
        m_byName.insert(var.name, m_vars.back().get());
}

VcdVar* VcdScope::FindVar(const QString& name)
{
    return m_byName.value(name, nullptr);
}
