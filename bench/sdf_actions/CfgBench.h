#pragma once

#include <QString>

// The wave configuration part: a ".cfg" of 10,000 waves over a database of 10,000 signals
// (1 % renamed, 1 % missing, 100 recorded edits): read, reconcile, store; then files of 25,000 to
// 100,000 nested groups read (the time per level stays flat). Returns 0 when every step ran.
int RunCfgBench(const QString &folder);
