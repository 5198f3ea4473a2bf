/*
 * Passes an action depth first through a tree of handlers until one marks it handled.
 */
#include "viewer/shell/actions/UserActionHandler.h"

#include "viewer/shell/actions/UserAction.h"

UserActionHandler::UserActionHandler() = default;

UserActionHandler::~UserActionHandler() = default;

void UserActionHandler::AddHandler(UserActionHandler *child)
{
    // Dropping null here lets Handle call children unchecked.
    if (child != nullptr)
        m_children.append(child);
}

void UserActionHandler::Handle(UserAction *action)
{
    for (UserActionHandler *child : qAsConst(m_children)) {
        child->Handle(action);
        // Read after the child returns, so a child must not delete the action.
        if (action->getHandled())
            return;
    }
}
