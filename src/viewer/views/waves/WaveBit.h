/*
 * Declares the single-bit row, which draws either from loaded events or straight from decoded
 * runs, using one line drawer for both.
 */
#pragma once

#include "viewer/views/drawing/DrawSingleBitLine.h"
#include "viewer/views/waves/Wave.h"

class WaveBit : public Wave
{
public:
    explicit WaveBit(WaveCfg *wave);
    void Render(bool folded) override;
    void Draw(bool folded) override;
    bool Draws() const override { return true; }
    bool DrawRuns(bool folded, const RunFeed &feed) override;

private:
    void BeginDrawing();
    DrawSingleBitLine m_draw;
};
