#include "import/VcdScopeTree.h"

VcdScopeTree::VcdScopeTree()
    : m_root(std::make_unique<VcdScope>(QStringLiteral("ROOT"))), m_current(m_root.get())
{
}

void VcdScopeTree::EnterScope(const QString& name)
{
    m_stack.append(m_current);
    m_current = m_current->AddChild(name);
}

bool VcdScopeTree::LeaveScope()
{
    if (m_stack.isEmpty())
        return false;
    m_current = m_stack.takeLast();
    return true;
}

QVector<VcdSignalEntry> VcdScopeTree::CollectSignals() const
{
    QVector<VcdSignalEntry> out;
    Collect(m_root.get(), QString(), &out);
    return out;
}

void VcdScopeTree::Collect(const VcdScope* scope, const QString& prefix,
                           QVector<VcdSignalEntry>* out)
{
    for (const auto& var : scope->Vars()) {
        VcdSignalEntry entry;
        entry.name = QStringLiteral("%1/%2").arg(prefix, var->name);
        entry.width = var->bits.isEmpty() ? var->width : qint32(var->bits.size());
        entry.identifier = var->identifier;
        entry.bits = var->bits;
        out->append(entry);
    }
    for (const auto& child : scope->Children())
        Collect(child.get(), QStringLiteral("%1/%2").arg(prefix, child->Name()), out);
}
