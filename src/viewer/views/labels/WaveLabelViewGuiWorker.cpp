/*
 * Runs the view's scroll-bar update, then sets the flag that lets the requesting thread continue.
 */
#include "viewer/views/labels/WaveLabelViewGuiWorker.h"

#include "viewer/views/labels/WaveLabelView.h"

WaveLabelViewGuiWorker::WaveLabelViewGuiWorker(WaveLabelView *view) : m_view(view)
{
}

void WaveLabelViewGuiWorker::DefineHScrollbar(std::atomic<bool> *done)
{
    m_view->ApplyHScrollbar();
    done->store(true);
}
