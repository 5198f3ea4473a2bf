#pragma once

#include <QRect>

#include <mutex>

// The zoom band of the sample area: the pixels a zoom gesture spans, clamped to the zoom area.
// The gesture's thread sets it while the GUI thread paints it.
class WaveViewZoom
{
public:
    enum State : int { BandStarted = 51, BandMoving = 52, BandEnded = 53 };

    // x: the pointer's position; state: 51 at the press, 52 while moving, 53 at the release.
    void ZoomBand(int x, int state);
    int ZoomState() const;
    // The band's start and end pixels, unordered.
    void ZoomRange(int &start, int &end) const;
    QRect ZoomArea() const;
    void SetZoomArea(const QRect &area);
    bool BandShown() const;

private:
    mutable std::mutex m_zoomMutex;
    int m_state = 0;
    int m_start = 0;
    int m_end = 0;
    QRect m_area;
};
