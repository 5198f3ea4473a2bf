#pragma once

#include <QString>

// The all-signals list over a database of many signals: reload, filter change and a click.
int RunListBench(const QString &folder, int signalCount);
