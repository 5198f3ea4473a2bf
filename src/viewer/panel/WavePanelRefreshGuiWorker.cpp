/*
 * Turns a paint request into a RepaintAll on the target given at construction.
 */
#include "viewer/panel/WavePanelRefreshGuiWorker.h"

#include "viewer/panel/WavePanelRefreshTarget.h"

WavePanelRefreshGuiWorker::WavePanelRefreshGuiWorker(WavePanelRefreshTarget *panel) : m_panel(panel)
{
}

void WavePanelRefreshGuiWorker::RequestPaintEvent()
{
    m_panel->RepaintAll();
}
