/*
 * Builds the scope hierarchy while a header is read and flattens it into one signal list. New
 * scopes hang below m_current and m_stack holds the scopes around it, so each LeaveScope undoes
 * one EnterScope. CollectSignals starts from the root whatever scope is open.
 */
#include "import/VcdScopeTree.h"

#include <vector>

VcdScopeTree::VcdScopeTree()
    : m_root(std::make_unique<VcdScope>(QStringLiteral("ROOT"))), m_current(m_root.get())
{
}

VcdScopeTree::~VcdScopeTree() = default;

bool VcdScopeTree::EnterScope(const QString& name)
{
    if (m_stack.size() >= kMaxDepth)
        return false;
    m_stack.append(m_current);
    m_current = m_current->AddChild(name);
    return true;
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
    // One path grows by a scope's name on the way down and is cut back on the way up.
    QString path;
    auto collectVars = [&](const VcdScope* scope) {
        for (const auto& var : scope->Vars()) {
            VcdSignalEntry entry;
            entry.name = path + QLatin1Char('/') + var->name;
            // A bus with four declared bits gets width 4, whatever its own width field says.
            entry.width = var->bits.isEmpty() ? var->width : qint32(var->bits.size());
            entry.identifier = var->identifier;
            entry.bits = var->bits;
            out.append(entry);
        }
    };
    struct Frame
    {
        const VcdScope* scope;
        size_t nextChild;
        int pathLength; // of the path before the scope's own name
    };
    std::vector<Frame> stack{Frame{m_root.get(), 0, 0}};
    // The root's name is never added to the path, so its variables come out as "/clk".
    collectVars(m_root.get());
    while (!stack.empty()) {
        // This reference must not be used after the push_back below, which may move the frames.
        Frame& frame = stack.back();
        if (frame.nextChild == frame.scope->Children().size()) {
            path.truncate(frame.pathLength);
            stack.pop_back();
            continue;
        }
        const VcdScope* child = frame.scope->Children()[frame.nextChild++].get();
        // Entering sub from "/top" stores 4, the length to which the path is cut back afterwards.
        const int before = path.size();
        path += QLatin1Char('/');
        path += child->Name();
        collectVars(child);
        stack.push_back(Frame{child, 0, before});
    }
    return out;
}
