/*
 * Keeps the band, its state and its area under one mutex, so ZoomRange hands out a start and end
 * that belong together.
 */
#include "viewer/views/sample/WaveViewZoom.h"

#include <QtGlobal>

void WaveViewZoom::ZoomBand(int x, int state)
{
    std::lock_guard<std::mutex> lock(m_zoomMutex);
    const int d = m_area.right() - m_area.left();
    if (state == BandStarted) {
        m_start = x;
        m_end = x;
    } else if (state == BandMoving) {
        m_end = x;
    }
    // The release changes the state but not the end, which stays where the last move put it. An
    // empty area gives d -1, which qMax lifts to 0 to keep the bounds in order.
    m_end = qBound(0, m_end, qMax(0, d));
    m_state = state;
}

int WaveViewZoom::ZoomState() const
{
    std::lock_guard<std::mutex> lock(m_zoomMutex);
    return m_state;
}

void WaveViewZoom::ZoomRange(int &start, int &end) const
{
    std::lock_guard<std::mutex> lock(m_zoomMutex);
    start = m_start;
    end = m_end;
}

QRect WaveViewZoom::ZoomArea() const
{
    std::lock_guard<std::mutex> lock(m_zoomMutex);
    return m_area;
}

void WaveViewZoom::SetZoomArea(const QRect &area)
{
    std::lock_guard<std::mutex> lock(m_zoomMutex);
    m_area = area;
}

bool WaveViewZoom::BandShown() const
{
    std::lock_guard<std::mutex> lock(m_zoomMutex);
    return m_state == BandStarted || m_state == BandMoving;
}
