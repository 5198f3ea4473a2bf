/*
 * Passes each request on to the view and stores the flag last, so a requester waiting on done
 * finds the work finished.
 */
#include "viewer/views/sample/WaveViewGuiWorker.h"

#include "viewer/views/sample/WaveView.h"

WaveViewGuiWorker::WaveViewGuiWorker(WaveView *view) : m_view(view)
{
}

void WaveViewGuiWorker::Clear(std::atomic<bool> *done)
{
    m_view->ClearWaveObjects();
    done->store(true);
}

void WaveViewGuiWorker::UpdateHScrollbar(std::atomic<bool> *done)
{
    m_view->ApplyHScrollbar();
    done->store(true);
}

void WaveViewGuiWorker::UpdateVScrollbar(std::atomic<bool> *done)
{
    m_view->ApplyVScrollbar();
    done->store(true);
}
