#pragma once

#include <QString>

// Value search over a long capture: its rate against a plain walk of the same values, and the
// paint frames of the same database while a search runs.
int RunSearchBench(const QString &folder, quint64 samples);
