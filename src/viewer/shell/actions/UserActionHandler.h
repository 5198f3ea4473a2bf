#pragma once

#include <QList>

class UserAction;

// One link of a viewer window's chain of user-action handlers. The base offers an action to each
// child in list order and stops after the first child that leaves it marked handled; subclasses do
// their own work first and then offer a still unhandled action to their children the same way.
// Children are not owned.
class UserActionHandler
{
public:
    UserActionHandler();
    virtual ~UserActionHandler();

    UserActionHandler(const UserActionHandler &) = delete;
    UserActionHandler &operator=(const UserActionHandler &) = delete;

    void AddHandler(UserActionHandler *child);
    virtual void Handle(UserAction *action);

protected:
    QList<UserActionHandler *> m_children;
};
