#pragma once

#include "import/VcdScope.h"
#include "import/VcdSignalEntry.h"

#include <QVector>

#include <memory>

// The scopes of a VCD header under a root named "ROOT", with the scope being declared and the
// scopes that enclose it.
class VcdScopeTree
{
public:
    // Scopes open at once at most, the root not counted.
    static constexpr int kMaxDepth = 1024;

    VcdScopeTree();
    ~VcdScopeTree();

    VcdScope* Root() const { return m_root.get(); }
    VcdScope* Current() const { return m_current; }
    // False (nothing changed) when kMaxDepth scopes are open already.
    bool EnterScope(const QString& name);
    // False when no scope is open.
    bool LeaveScope();
    // Every variable, depth first (a scope's variables before its child scopes), named after its
    // scope path without the root: /clk, /top/sub/data.
    QVector<VcdSignalEntry> CollectSignals() const;

private:
    std::unique_ptr<VcdScope> m_root;
    VcdScope* m_current = nullptr;
    QVector<VcdScope*> m_stack;
};
