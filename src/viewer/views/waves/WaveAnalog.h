/*
 * Declares the analog row, which draws from loaded events only, since it keeps the base's refusal
 * of decoded runs.
 */
#pragma once

#include "viewer/views/drawing/DrawAnalogLine.h"
#include "viewer/views/waves/Wave.h"

class WaveAnalog : public Wave
{
public:
    explicit WaveAnalog(WaveCfg *wave);
    void Render(bool folded) override;
    void Draw(bool folded) override;
    bool Draws() const override { return true; }

private:
    DrawAnalogLine m_draw;
};
