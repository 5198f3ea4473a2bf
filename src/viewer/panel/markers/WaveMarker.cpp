/*
 * Holds one marker's sample and lock and keeps its pointer row in step. The row reads both values
 * through pointers into this object, so a move must write m_sample before calling SetX. Mouse
 * input comes back from the row as signals: moves are handled here, while SetCurrent and IsCurrent
 * are passed on with this marker added. SetRange and SetGeometry only store limits; Reposition
 * then recomputes the pixels.
 */
#include "viewer/panel/markers/WaveMarker.h"

#include <QThread>

#include "viewer/panel/markers/WaveMarkerLabel.h"
#include "viewer/panel/markers/WaveMarkerPointer.h"
#include "viewer/views/timescale/SampleAxis.h"

WaveMarker::WaveMarker(QWidget *parent)
    : QWidget(parent), m_nameRow(new WaveMarkerLabel(this)), m_valueRow(new WaveMarkerLabel(this)),
      m_pointerRow(new WaveMarkerPointer(this))
{
    hide();
    m_pointerRow->SetSamplePointer(&m_sample);
    m_pointerRow->SetLockedPointer(&m_locked);
    connect(m_pointerRow, &WaveMarkerPointer::MarkerMovePos, this, &WaveMarker::MarkerMovePos);
    connect(m_pointerRow, &WaveMarkerPointer::ShowContextMenu, this, &WaveMarker::ShowContextMenu);
    connect(m_pointerRow, &WaveMarkerPointer::SetCurrent, this, qOverload<>(&WaveMarker::SetCurrent));
    // The receiver writes its answer through the reference, so the call has to finish before emit
    // returns.
    connect(m_pointerRow, &WaveMarkerPointer::IsCurrent, this, qOverload<bool &>(&WaveMarker::IsCurrent),
            Qt::DirectConnection);
    connect(m_pointerRow, &WaveMarkerPointer::RequestUpdate, this, &WaveMarker::RequestUpdate);
}

// The rows may sit in the columns' layouts under other parents: they go with the marker.
WaveMarker::~WaveMarker()
{
    delete m_nameRow;
    delete m_valueRow;
    delete m_pointerRow;
}

void WaveMarker::HidePointer()
{
    m_pointerRow->HideContent();
}

void WaveMarker::SetPointerVisible(bool visible)
{
    m_pointerRow->ShowContent(visible);
}

void WaveMarker::SetGeometry(const QRect &rect)
{
    m_area = rect;
    m_pointerRow->SetGeometry(rect);
}

void WaveMarker::Reposition()
{
    // Moving to its own sample changes only the pixel, and it works for a locked marker too, as
    // MarkerMoveSample does not check the lock.
    MarkerMoveSample(m_sample);
}

int WaveMarker::SampleToX(quint64 sample) const
{
    return m_pointerRow->SampleToX(sample);
}

void WaveMarker::MarkerMovePos(int x)
{
    if (m_locked)
        return;
    const int w = m_area.width();
    // x equal to w is accepted; SetX then limits it to w - 1, so 500 in a width of 500 becomes
    // 499.
    if (x < 0 || x > w || w <= 0)
        return;
    m_sample = SampleAxis(m_first, m_last, w).NearestSample(x);
    m_pointerRow->SetX(x);
    RepaintPointer();
}

void WaveMarker::MarkerMoveSample(qulonglong sample)
{
    m_sample = sample;
    // Outside the visible range the sample is kept and only the pixel becomes -1.
    m_pointerRow->SetX(sample < m_first || sample > m_last ? -1 : SampleToX(sample));
    RepaintPointer();
}

void WaveMarker::SetHeight(int height)
{
    m_nameRow->setFixedHeight(height);
    m_valueRow->setFixedHeight(height);
    m_pointerRow->setFixedHeight(height);
}

void WaveMarker::SetRange(qulonglong first, qulonglong last)
{
    m_first = first;
    m_last = last;
    m_pointerRow->SetRange(first, last);
}

void WaveMarker::SetCurrent()
{
    emit SetCurrent(this);
}

void WaveMarker::IsCurrent(bool &current)
{
    emit IsCurrent(this, current);
}

// Moves on worker threads are shown by the repaint that ends their refresh pass.
void WaveMarker::RepaintPointer()
{
    if (QThread::currentThread() == thread())
        m_pointerRow->update();
}
