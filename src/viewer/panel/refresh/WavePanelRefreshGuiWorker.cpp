/*
 * Passes the refresh worker's signal on to the panel's RepaintAll on the GUI thread.
 */
#include "viewer/panel/refresh/WavePanelRefreshGuiWorker.h"

#include "viewer/panel/refresh/WavePanelRefreshTarget.h"

WavePanelRefreshGuiWorker::WavePanelRefreshGuiWorker(WavePanelRefreshTarget *panel) : m_panel(panel)
{
}

void WavePanelRefreshGuiWorker::RequestPaintEvent()
{
    m_panel->RepaintAll();
}
