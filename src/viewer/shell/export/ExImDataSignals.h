#pragma once

#include "viewer/shell/export/ExImData.h"

class ExportSignalList;

// The handle of the producers: gives the writers the signal list of the description.
class ExImDataSignals : public ExImData
{
public:
    ExportSignalList *Signals() const;
};
