#pragma once

#include "viewer/shell/actions/UserAction.h"

#include <QString>

// A request to open the signal database at a path.
class UserActionLoadFile : public UserAction
{
public:
    UserActionLoadFile(int source, int type, int threadType);
    ~UserActionLoadFile() override;

    QString Path() const { return m_path; }
    void SetPath(const QString &value) { m_path = value; }

    bool IsSame(const UserAction &other) const override;

private:
    friend class UserAction;
    auto Fields() const { return std::tie(m_path); }

    QString m_path;
};
