#pragma once

#include <QtGlobal>

// Whether a process with this id runs on the machine (one of another user's included; one that
// has ended but was not yet reaped by its parent too). Where that cannot be told, it is taken to
// run.
bool ProcessAlive(qint64 pid);
