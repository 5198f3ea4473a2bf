#pragma once

#include <QtGlobal>

// What a marker row needs to know of a marker whose row lies below it.
struct MarkerInfo {
    quint64 sample = ~quint64(0);
    int x = -1;
    bool current = false;
    bool locked = false;
};
