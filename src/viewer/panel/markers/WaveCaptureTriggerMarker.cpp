/*
 * Paints a transparent layer over the waves that shows where captures begin and trigger.
 * SetAreaRect stores the drawing rectangle under the drawing lock, then has the widget resized
 * through a worker in the application's thread and waits for it. Painting takes the same lock;
 * Paint decides whether there is anything to draw, DrawCaptures walks the visible captures, and X
 * turns samples into pixels by the shared range.
 */
#include "viewer/panel/markers/WaveCaptureTriggerMarker.h"

#include <QCoreApplication>
#include <QPainter>

#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/dialogs/GuiRequestWait.h"
#include "viewer/panel/dialogs/OverlayResizeGuiWorker.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/timescale/WaveCapturesRange.h"

WaveCaptureTriggerMarker::WaveCaptureTriggerMarker(WaveCapturesRange *range, QWidget *parent)
    : QPaintingWidget(parent), m_range(range), m_guiWorker(new OverlayResizeGuiWorker(this))
{
    m_guiWorker->moveToThread(QCoreApplication::instance()->thread());
    connect(this, &WaveCaptureTriggerMarker::Resize, m_guiWorker, &OverlayResizeGuiWorker::Resize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    setPalette(palette);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

WaveCaptureTriggerMarker::~WaveCaptureTriggerMarker()
{
    delete m_guiWorker;
}

void WaveCaptureTriggerMarker::SetAreaRect(const QRect &rect)
{
    {
        // The refresh thread sets the rectangle the GUI thread paints by.
        DrawingMutexLocker drawing;
        m_area = rect;
    }
    // The drawing lock is released by now: the GUI thread may need it to finish a paint before it
    // can serve the request. The worker gets the address of this local, so the wait must stay.
    RequestDone done;
    emit Resize(rect, &done);
    GuiRequestWait::Sleeping(done);
}

void WaveCaptureTriggerMarker::paintEvent(QPaintEvent *)
{
    DrawingMutexLocker drawing;
    QPainter painter(this);
    Paint(painter);
}

void WaveCaptureTriggerMarker::Paint(QPainter &painter)
{
    const int w = m_area.width();
    // A range of 0 to 0 counts as not set yet, and the initial area has width -1.
    if (m_cfg == nullptr || w <= 0 || (m_range->First() == 0 && m_range->Last() == 0) || m_range->TooManyCaptures(w))
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(TolvexPersistentSettings::Instance()->ForegroundColorForPreset(QColor(Qt::red)), 1, Qt::DotLine));
    DrawCaptures(painter);
}

void WaveCaptureTriggerMarker::DrawCaptures(QPainter &painter)
{
    const quint64 last = m_range->LastVisibleCapture();
    for (quint64 i = m_range->FirstVisibleCapture(); i <= last; ++i) {
        DrawCapture(painter, i);
        // With last at the largest quint64, i <= last stays true and ++i would wrap to 0, so the
        // loop needs this exit.
        if (i == ~quint64(0))
            break;
    }
}

// A sample past the view gives w, one pixel beyond the area: with left 10 and width 100 that is
// 110, and a band ending at xb - 1 fills up to 109.
int WaveCaptureTriggerMarker::X(quint64 sample) const
{
    const int w = m_area.width();
    const int x = sample > m_range->Last() ? w : m_range->SampleToX(w, sample);
    return m_area.left() + x;
}

void WaveCaptureTriggerMarker::DrawCapture(QPainter &painter, quint64 capture)
{
    const quint64 n = m_range->SamplesPerCapture();
    const quint64 t = capture * n + m_range->TriggerPosition();
    if (t < m_range->First())
        return;
    const int y1 = m_area.top();
    const int y2 = m_area.bottom();
    if (capture % 2 == 1) {
        const int xa = X(capture * n);
        const int xb = X(capture * n + n);
        painter.fillRect(QRect(QPoint(xa, y1), QPoint(xb - 1, y2 - 1)), QColor(255, 255, 255, 25));
    }
    // Without a trigger the odd captures keep their bands but no line is drawn.
    if (!m_range->HasTrigger())
        return;
    const int x = X(t);
    painter.drawLine(x, y1, x, y2);
}
