/*
 * Builds the three parts of the strip as its own children, so Qt deletes them with it, and hands
 * calls on: the window goes to the ruler, the button's state to the buttons.
 */
#include "viewer/views/timescale/WaveTimeScale.h"

#include "viewer/shell/actions/UserAction.h"

#include "viewer/views/timescale/WaveTimeScaleButtons.h"
#include "viewer/views/timescale/WaveTimeScaleLabel.h"
#include "viewer/views/timescale/WaveTimeScaleRuler.h"

WaveTimeScale::WaveTimeScale(QWidget *parent)
    : QPaintingWidget(parent), m_buttons(new WaveTimeScaleButtons(this)), m_label(new WaveTimeScaleLabel(this)),
      m_ruler(new WaveTimeScaleRuler(this))
{
    // Connected signal to signal, so the action pointer passes through unchanged.
    connect(m_buttons, &WaveTimeScaleButtons::UserActionEvent, this, &WaveTimeScale::UserActionEvent);
}

void WaveTimeScale::SetVisibleSamples(quint64 first, quint64 last)
{
    m_ruler->SetRange(first, last);
}

void WaveTimeScale::EnableNamesButton(bool enable)
{
    m_buttons->EnableNamesButton(enable);
}
