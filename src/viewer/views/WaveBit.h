/*
 * A wave that draws itself through its own DrawSingleBitLine, set up in Render and used in Draw.
 */
#pragma once

#include "viewer/views/DrawSingleBitLine.h"
#include "viewer/views/Wave.h"

class WaveBit : public Wave
{
public:
    explicit WaveBit(WaveCfg *wave);
    void Render(bool folded) override;
    void Draw(bool folded) override;
    bool Draws() const override { return true; }

private:
    DrawSingleBitLine m_draw;
};
