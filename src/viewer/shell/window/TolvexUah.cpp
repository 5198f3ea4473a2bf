/*
 * Runs the window's own commands: Handle calls the Tolvex method that matches the action's type
 * and marks the action handled. Types outside the switch fall through to the base class's Handle.
 */
#include "viewer/shell/window/TolvexUah.h"

#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/window/Tolvex.h"

TolvexUah::TolvexUah(Tolvex *window) : window(window) {}

TolvexUah::~TolvexUah() = default;

void TolvexUah::Handle(UserAction *action)
{
    this->action = action;
    switch (action->getType()) {
    case UserActionType::ExportWaves:
        window->ExportWaves();
        action->SetHandled(true);
        break;
    case UserActionType::EditSettings:
        window->EditSettings();
        action->SetHandled(true);
        break;
    case UserActionType::ExportSettings:
        window->ExportSettings();
        action->SetHandled(true);
        break;
    case UserActionType::ImportSettings:
        window->ImportSettings();
        action->SetHandled(true);
        break;
    case UserActionType::CloseWindow:
        // Marked before the call because close() delivers the close event at once, so code
        // reacting to it already finds the action handled.
        action->SetHandled(true);
        window->close();
        break;
    default:
        break;
    }
    // An action that arrives already handled is not passed on either.
    if (!action->getHandled())
        UserActionHandler::Handle(action);
    this->action = nullptr;
}
