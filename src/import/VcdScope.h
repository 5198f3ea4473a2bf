#pragma once

#include "import/VcdVar.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// A scope of a VCD header: its child scopes and variables in order of appearance.
class VcdScope
{
public:
    explicit VcdScope(const QString& name);

    const QString& Name() const { return m_name; }
    VcdScope* AddChild(const QString& name);
    void AddVar(const VcdVar& var);
    // The first variable of that name, or null.
    VcdVar* FindVar(const QString& name);

    const std::vector<std::unique_ptr<VcdScope>>& Children() const { return m_children; }
    const std::vector<std::unique_ptr<VcdVar>>& Vars() const { return m_vars; }

private:
    QString m_name;
    std::vector<std::unique_ptr<VcdScope>> m_children;
    std::vector<std::unique_ptr<VcdVar>> m_vars;
    QHash<QString, VcdVar*> m_byName;
};
