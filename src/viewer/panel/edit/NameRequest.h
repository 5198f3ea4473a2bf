#pragma once

#include <QObject>

#include <atomic>
#include <functional>

// Asks a companion object on the GUI thread for a name and waits for its answer. On the GUI thread
// the request runs at once; on another thread the caller sleeps in short steps until the GUI
// thread has set the done flag.
namespace NameRequest {

using Ask = std::function<void(QString *name, std::atomic<bool> *done)>;

QString Wait(const Ask &ask);

// Lets the request's pointer arguments cross a queued connection.
void RegisterTypes();

} // namespace NameRequest
