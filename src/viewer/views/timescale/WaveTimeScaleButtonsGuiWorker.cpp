/*
 * Sets the names button's visibility, then raises the caller's flag, which must live until the
 * slot has run.
 */
#include "viewer/views/timescale/WaveTimeScaleButtonsGuiWorker.h"

#include <QLabel>

#include "viewer/views/timescale/WaveTimeScaleButtons.h"

WaveTimeScaleButtonsGuiWorker::WaveTimeScaleButtonsGuiWorker(WaveTimeScaleButtons *buttons) : m_buttons(buttons)
{
    // Queued slot calls can carry only registered argument types.
    qRegisterMetaType<std::atomic<bool> *>();
}

void WaveTimeScaleButtonsGuiWorker::EnaleButtons(bool enable, std::atomic<bool> *done)
{
    m_buttons->NamesButton()->setVisible(enable);
    done->store(true);
}
