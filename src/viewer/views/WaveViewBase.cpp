/*
 * Stores the panel, which also becomes the parent widget, and the configuration.
 */
#include "viewer/views/WaveViewBase.h"

WaveViewBase::WaveViewBase(QWidget *panel, WavesCfg *cfg) : QPaintingWidget(panel), m_panel(panel), m_cfg(cfg)
{
}

// Pure virtual, yet it needs this body: derived destructors call it.
WaveViewBase::~WaveViewBase() = default;
