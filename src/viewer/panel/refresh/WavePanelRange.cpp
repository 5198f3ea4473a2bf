// The visible sample window, zoom and the marker operations of the panel.
#include "viewer/panel/WavePanel.h"

#include <QCursor>

#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/markers/WaveCaptures.h"
#include "viewer/panel/markers/WaveMarker.h"
#include "viewer/panel/markers/WaveMarkers.h"
#include "viewer/views/timescale/WaveTimeScale.h"
#include "viewer/views/sample/WaveView.h"

namespace {
// A closed database counts as having 0 samples.
quint64 NrOfSamples(SdfIntf *sdfIntf)
{
    return sdfIntf->IsOpen() ? sdfIntf->GetNrOfSamples() : 0;
}
} // namespace

// Orders the bounds, limits them to the last sample and widens them until they lie at least two
// apart. With n = 100, 5..5 becomes 4..6, 5..6 becomes 4..7, and 0..0 grows on one side only, to
// 0..2.
void WavePanel::NormalizeWindow(quint64 &first, quint64 &last, quint64 n)
{
    if (first > last)
        std::swap(first, last);
    // With no samples the bounds are only put in order; n - 1 would wrap round to the largest
    // 64-bit value.
    if (n == 0)
        return;
    last = qMin(last, n - 1);
    first = qMin(first, last);
    while (last - first <= 1) {
        bool moved = false;
        if (first > 0) {
            --first;
            moved = true;
        }
        if (last < n - 1) {
            ++last;
            moved = true;
        }
        // A record of one or two samples cannot be widened any further; without this exit the loop
        // would not end.
        if (!moved)
            break;
    }
}

void WavePanel::VisibleWindow(quint64 &first, quint64 &last)
{
    std::lock_guard<std::mutex> lock(m_windowMutex);
    first = m_first;
    last = m_last;
}

void WavePanel::GetVisibleSamples(quint64 &first, quint64 &last)
{
    VisibleWindow(first, last);
}

void WavePanel::ApplyWindow(quint64 first, quint64 last, bool recompute)
{
    {
        // The lock covers just the two fields. The mutex is not recursive, so a view that asked
        // for the window from within the calls below would block if it were still held.
        std::lock_guard<std::mutex> lock(m_windowMutex);
        m_first = first;
        m_last = last;
    }
    if (m_waveView != nullptr)
        m_waveView->SetVisibleSamples(first, last, recompute);
    m_timeScale->SetVisibleSamples(first, last);
    m_captures->SetVisibleRange(first, last);
    m_markers->ActionSetRange(first, last);
}

void WavePanel::SetVisibleRange(const quint64 *first, const quint64 *last, bool refresh, bool recompute)
{
    quint64 f = *first;
    quint64 l = *last;
    // When the configuration counts no samples, n is 0 and the window is not limited.
    const quint64 n = m_cfg->GetNrOfSamples() != 0 ? NrOfSamples(m_sdfIntf) : 0;
    NormalizeWindow(f, l, n);
    ApplyWindow(f, l, recompute);
    m_cfg->SetFirstSample(f);
    m_cfg->SetLastSample(l);
    m_cfg->StoreCfg(false);
    if (refresh)
        Refresh(RangeChanged);
}

// Runs as a step of a pass, so it asks for no refresh; a request from here would queue another
// pass. Going through SetVisibleRange fits the window to the present number of samples again.
void WavePanel::ReapplyVisibleRange()
{
    quint64 first, last;
    VisibleWindow(first, last);
    SetVisibleRange(&first, &last, false, true);
}

void WavePanel::SetRange(const quint64 *first, const quint64 *last, const bool *recompute)
{
    SetVisibleRange(first, last, true, *recompute);
}

// Moves the window only when s lies outside it, keeping its width. With n = 1000 and a window
// 200..300, s = 500 gives 450..550, s = 20 gives 0..100 and s = 980 gives 899..999.
void WavePanel::CenterOnSample(qint64 s)
{
    quint64 uf, ul;
    VisibleWindow(uf, ul);
    const qint64 f = qint64(uf);
    const qint64 l = qint64(ul);
    if (f <= s && s <= l)
        return;
    const qint64 n = qint64(NrOfSamples(m_sdfIntf));
    const qint64 w = l - f;
    // Half the width is rounded up, so an odd width grows by one in the middle case: w = 5 gives h
    // = 3 and a window of width 6.
    const qint64 h = (w + 1) / 2;
    quint64 first, last;
    if (s - h < 0) {
        first = 0;
        last = quint64(w);
    } else if (s + h < n) {
        first = quint64(s - h);
        last = quint64(s + h);
    } else {
        first = quint64(qMax<qint64>(0, n - 1 - w));
        last = quint64(qMax<qint64>(0, n - 1));
    }
    SetVisibleRange(&first, &last, true, true);
}

void WavePanel::CenterOnCurrentMarker()
{
    quint64 sample = 0;
    if (m_markers->CurrentSample(&sample))
        CenterOnSample(qint64(sample));
}

void WavePanel::ShowCurrentMarker()
{
    CenterOnCurrentMarker();
    // Centering does nothing for a marker already in the window, so the refresh is requested here
    // in either case.
    Refresh(MarkerMoved);
}

quint64 WavePanel::PointerSample()
{
    // A source set in m_pointerSample takes the place of the mouse position.
    if (m_pointerSample)
        return m_pointerSample();
    return m_markers->SampleAtX(m_markers->mapFromGlobal(QCursor::pos()).x());
}

void WavePanel::ZoomIn()
{
    PushZoomHistory();
    quint64 uf, ul;
    VisibleWindow(uf, ul);
    quint64 first = uf;
    quint64 last = ul;
    if (uf != ul) {
        const qint64 f = qint64(uf);
        const qint64 l = qint64(ul);
        const qint64 n = qint64(NrOfSamples(m_sdfIntf));
        // The pointer is first brought inside the window, then the distance to each bound is
        // halved. For 0..100 with the pointer at 20 this gives 10..60, so the sample under the
        // pointer keeps its relative place.
        const qint64 c = qBound(f, qint64(PointerSample()), l);
        first = quint64(qMax<qint64>(0, c - (c - f) / 2));
        last = quint64(qMin<qint64>(qMax<qint64>(0, n - 1), c + (l - c) / 2));
    }
    SetVisibleRange(&first, &last, true, true);
}

void WavePanel::ZoomOut()
{
    const quint64 n = NrOfSamples(m_sdfIntf);
    if (n == 0)
        return;
    PushZoomHistory();
    quint64 first, last;
    VisibleWindow(first, last);
    if (!(first == 0 && last == n - 1)) {
        // Half the width is added on each side, which doubles the window: 100..200 becomes
        // 50..250. At least one sample is added, since a width of 0 or 1 would otherwise never
        // grow.
        quint64 e = (last - first) / 2;
        if (e == 0)
            e = 1;
        // The comparison keeps the unsigned subtraction from wrapping below zero.
        first = first > e ? first - e : 0;
        last = qMin(n - 1, last + e);
    }
    SetVisibleRange(&first, &last, true, true);
}

void WavePanel::ZoomFull()
{
    PushZoomHistory();
    const quint64 n = NrOfSamples(m_sdfIntf);
    if (n == 0)
        return;
    const quint64 first = 0;
    const quint64 last = n - 1;
    SetVisibleRange(&first, &last, true, true);
}

void WavePanel::ZoomLast()
{
    bool empty;
    {
        std::lock_guard<std::mutex> lock(m_windowMutex);
        // The lock ends with this block because PopZoomHistory takes the same mutex, which is not
        // recursive.
        empty = m_zoomHistory.isEmpty();
    }
    if (!empty)
        PopZoomHistory();
}

void WavePanel::PushZoomHistory()
{
    std::lock_guard<std::mutex> lock(m_windowMutex);
    m_zoomHistory.append(qMakePair(m_first, m_last));
    // Beyond the limit the oldest windows are dropped.
    while (m_zoomHistory.size() > MaxZoomHistory)
        m_zoomHistory.removeFirst();
}

void WavePanel::PopZoomHistory()
{
    QPair<quint64, quint64> window;
    {
        std::lock_guard<std::mutex> lock(m_windowMutex);
        // Checked again under the lock, as the history may have been emptied since the caller
        // looked.
        if (m_zoomHistory.isEmpty())
            return;
        window = m_zoomHistory.takeLast();
    }
    // Called after the lock is released, because ApplyWindow takes it again. Nothing is pushed
    // here, so repeated calls step further back.
    SetVisibleRange(&window.first, &window.second, true, true);
}

QVector<QPair<quint64, quint64>> WavePanel::ZoomHistory()
{
    std::lock_guard<std::mutex> lock(m_windowMutex);
    return m_zoomHistory;
}

void WavePanel::AddMarker(bool atPointer)
{
    m_markers->NewMarker(atPointer);
    Refresh(MarkersChanged);
}

void WavePanel::RemoveCurrentMarker()
{
    m_markers->DeleteCurrentMarker();
    Refresh(MarkersChanged);
}

void WavePanel::ToggleCurrentMarkerLock()
{
    m_markers->ToggleCurrentLock();
    Refresh(MarkerMoved);
}

void WavePanel::UpdateCurrentMarker(int x)
{
    m_markers->MoveCurrentMarkerToPos(x);
    Refresh(MarkerMoved);
}
