/*
 * Builds the single relay object and ties it to the application object's thread.
 */
#include "foundation/messages/UserFeedback.h"

#include <QCoreApplication>

UserFeedback::UserFeedback()
{
    // The first caller may be on any thread, which would otherwise become the relay's own; without
    // an application object it stays there.
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

UserFeedback *UserFeedback::instance()
{
    static UserFeedback relay;
    return &relay;
}
