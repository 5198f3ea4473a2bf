#pragma once

#include "viewer/shell/actions/UserActionHandler.h"

class Tolvex;
class UserAction;

// The viewer window's own commands, first in its chain of handlers: the export of waves, the
// settings dialog, the export and import of the settings bundle and the closing of the window.
// Every other action goes on to the panel's handler.
class TolvexUah : public UserActionHandler
{
public:
    explicit TolvexUah(Tolvex *window);
    ~TolvexUah() override;

    void Handle(UserAction *action) override;

private:
    Tolvex *window;
    UserAction *action = nullptr;
};
