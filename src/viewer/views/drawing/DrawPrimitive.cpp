/*
 * Loads the settings shared by all row primitives, then lets the subclass derive its own geometry.
 */
#include "viewer/views/drawing/DrawPrimitive.h"

#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"

DrawPrimitive::~DrawPrimitive() = default;

void DrawPrimitive::Setup(WaveCfg *wave, QPainter *painter)
{
    m_wave = wave;
    m_painter = painter;
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    m_height = wave->GetHeight();
    m_top = static_cast<int>(settings->WaveSpacingTop());
    m_bottom = static_cast<int>(settings->WaveSpacingBottom());
    // Must come last: overrides read the wave, height and spacings stored above.
    SetupGeometry();
}
