#pragma once

#include <functional>

// Runs a function on the GUI thread and waits for it: at once when called there, else queued to
// the application object while the caller either keeps serving its own events or sleeps in short
// steps. The panel's dialogs, colour and clipboard requests go through it from the action worker.
namespace GuiThreadCall {

enum class Wait { ProcessingEvents, Sleeping };

void Run(const std::function<void()> &fn, Wait wait = Wait::ProcessingEvents);

} // namespace GuiThreadCall
