#pragma once

#include "viewer/panel/refresh/RefreshSteps.h"

// What the refresh engine drives: the panel's refresh steps (run on the refresh thread) and its
// repaint (run on the GUI thread).
class WavePanelRefreshTarget
{
public:
    virtual ~WavePanelRefreshTarget() = default;
    virtual void RunRefreshStep(const RefreshSteps::Entry &step) = 0;
    virtual void RepaintAll() = 0;
};
