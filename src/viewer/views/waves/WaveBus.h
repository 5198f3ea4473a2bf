/*
 * Declares the bus row, which draws loaded events as cells and leaves decoded runs to the base's
 * refusal.
 */
#pragma once

#include "viewer/views/drawing/DrawBusCell.h"
#include "viewer/views/waves/Wave.h"

class WaveBus : public Wave
{
public:
    explicit WaveBus(WaveCfg *wave);
    void Render(bool folded) override;
    void Draw(bool folded) override;
    bool Draws() const override { return true; }

private:
    DrawBusCell m_draw;
};
