/*
 * Renders the captures strip into an off-screen image, which paint events only copy to the widget.
 * Render reads the window from the shared WaveCapturesRange, gets the tick steps from TickSteps,
 * then draws ticks and flags capture by capture, or a single count. The mutex guards the image
 * between Render, Image and paintEvent; the drawing helpers run with it already held and must not
 * lock it again. Render requests no repaint itself.
 */
#include "viewer/views/timescale/WaveCapturesRuler.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPolygon>

#include <cmath>

#include "viewer/config/text/TextPixelWidth.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/timescale/WaveCapturesRange.h"

// m_digits is built from m_font, so m_font has to stay declared before it. Reset also clears the
// shared range, dropping a window set on it earlier; the range is not owned and must outlive the
// renders.
WaveCapturesRuler::WaveCapturesRuler(WaveCapturesRange *range, QWidget *parent)
    : QPaintingWidget(parent), m_range(range), m_font(DigitImageCache::RulerFont()), m_digits(m_font)
{
    Reset();
}

WaveCapturesRuler::~WaveCapturesRuler()
{
    QMutexLocker locker(&m_mutex);
    m_image.reset();
}

void WaveCapturesRuler::Reset()
{
    m_range->Reset();
    m_majorStep = 0;
    m_minorStep = 0;
    setFixedHeight(Height);
    Render();
}

QImage WaveCapturesRuler::Image()
{
    QMutexLocker locker(&m_mutex);
    // The deep copy is made under the lock, so a later Render can't change what the caller holds.
    return m_image ? m_image->copy() : QImage();
}

void WaveCapturesRuler::TickSteps(int width, int labelWidth, quint64 span, quint64 &major, double &minor)
{
    major = 0;
    minor = 0;
    if (labelWidth <= 0 || width <= 0)
        return;
    // Half of the label slots stay free as gaps. With width 1000 and labels of 50 pixels n is 10;
    // a span of 4567 then gives c 456 and p 100, and 4.56 rounds to 5, so major is 500 and minor
    // 50.
    const quint64 n = static_cast<quint64>(width / labelWidth / 2);
    if (n == 0)
        return;
    const quint64 c = span < n ? 1 : span / n;
    quint64 p = 1;
    for (quint64 v = c; v >= 10; v /= 10)
        p *= 10;
    major = p * static_cast<quint64>(std::llround(static_cast<double>(c) / static_cast<double>(p)));
    minor = static_cast<double>(major) / 10.0;
}

void WaveCapturesRuler::Render()
{
    QMutexLocker locker(&m_mutex);
    // Without an area no image is created, but one left from an earlier size is kept and redrawn.
    if (width() <= 0 || height() <= 0) {
        if (!m_image)
            return;
    } else if (!m_image || m_image->size() != size()) {
        m_image.reset(new QImage(size(), QImage::Format_RGB32));
    }
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    const QColor background = settings->BackgroundColor();
    m_foreground = settings->ForegroundColorForPreset(QColor(Qt::lightGray));
    m_trigger = settings->ForegroundColorForPreset(QColor(Qt::red));
    m_digits.Ensure(background, m_foreground, m_image->height() - 7, m_image->height());
    m_image->fill(background);
    m_flags.clear();
    m_showedCount = false;
    // A window of one sample has no span to place anything on.
    if ((m_range->First() != 0 || m_range->Last() != 0) && m_range->Span() != 0) {
        QPainter painter(m_image.get());
        painter.setRenderHint(QPainter::Antialiasing, false);
        DrawCaptures(painter);
    }
}

void WaveCapturesRuler::DrawCaptures(QPainter &painter)
{
    TickSteps(m_image->width(), TextPixelWidth(m_font, QString::number(m_range->Last())), m_range->Span(), m_majorStep,
              m_minorStep);
    if (m_range->TooManyCaptures(m_image->width())) {
        DrawCaptureCount(painter);
        return;
    }
    for (quint64 i = m_range->FirstVisibleCapture(); i <= m_range->LastVisibleCapture(); ++i)
        DrawCapture(painter, i);
}

void WaveCapturesRuler::DrawBaseLine(QPainter &painter)
{
    const int h = m_image->height();
    painter.setPen(QPen(m_foreground, 1));
    painter.drawLine(0, h - 1, m_image->width() - 1, h - 1);
}

void WaveCapturesRuler::DrawCapture(QPainter &painter, quint64 capture)
{
    DrawBaseLine(painter);
    const quint64 s = m_range->SamplesPerCapture();
    const quint64 start = capture * s;
    // Ticks run outward from the trigger, cut to the window. With 1000 samples per capture,
    // trigger 200 and window 1500 to 2600, capture 2 draws from 2200 up to 2600, then from 2200
    // down to 2000. A trigger outside these bounds moves to the nearer one.
    const quint64 lower = qMax(m_range->First(), start);
    const quint64 upper = qMin(m_range->Last(), start + s);
    quint64 t = start + m_range->TriggerPosition();
    t = qBound(lower, t, upper);
    DrawTicks(painter, t, upper, true);
    DrawTicks(painter, t, lower, false);
    if (m_range->HasTrigger())
        DrawTriggerFlag(painter, capture);
}

void WaveCapturesRuler::DrawTicks(QPainter &painter, quint64 from, quint64 to, bool up)
{
    const int w = m_image->width();
    const int h = m_image->height();
    // No more ticks than pixel columns: without room for labels (major step 0) a window of more
    // samples than pixels would otherwise get a tick at every one of its samples.
    const quint64 perPixel = w > 0 ? m_range->Span() / static_cast<quint64>(w) : 0;
    // A major step of 5 has a minor step of 0.5, which truncates to 0; it is raised to 1 because a
    // step of 0 would never advance.
    const quint64 step = qMax<quint64>(qMax<quint64>(1, static_cast<quint64>(m_minorStep)), perPixel);
    quint64 nextMajor = from;
    quint64 a = from;
    const quint64 s = m_range->SamplesPerCapture();
    for (;;) {
        if (up ? a > to : a < to)
            break;
        const bool major = a == nextMajor;
        if (major) {
            if (m_majorStep == 0)
                nextMajor = up ? ~quint64(0) : 0; // only the first tick is major
            else
                nextMajor = up ? a + m_majorStep : (a >= m_majorStep ? a - m_majorStep : ~quint64(0));
        }
        const int length = major ? 5 : 3;
        const int x = m_range->SampleToX(w, a);
        QPen pen = painter.pen();
        pen.setColor(m_foreground);
        pen.setWidth(major ? 2 : 1);
        painter.setPen(pen);
        painter.drawLine(x, h - 1, x, h - 1 - length);
        if (major && s != 0) {
            // Samples before the trigger get negative numbers: with 1000 samples per capture and
            // trigger 200, sample 2100 shows -100. The trigger's own tick, at offset 0, gets no
            // number.
            const qint64 v = static_cast<qint64>(a % s) - static_cast<qint64>(m_range->TriggerPosition());
            if (v != 0) {
                const QImage number = m_digits.Number(v);
                painter.drawImage(x - number.width() / 2, 0, number);
            }
        }
        // Both guards stop before the unsigned value wraps. Going down to 0, a < to can never
        // hold, so the guard is what ends the loop.
        if (up) {
            if (a > ~quint64(0) - step)
                break;
            a += step;
        } else {
            if (a < step)
                break;
            a -= step;
        }
    }
}

void WaveCapturesRuler::DrawTriggerFlag(QPainter &painter, quint64 capture)
{
    const quint64 s = capture * m_range->SamplesPerCapture() + m_range->TriggerPosition();
    // SampleToX gives column 0 for a sample before the window, so without this test the flag would
    // stand at the left edge.
    if (s < m_range->First())
        return;
    m_flags.append(s);
    const int x = m_range->SampleToX(m_image->width(), s);
    const int h = m_image->height() - 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_trigger);
    painter.drawPolygon(QPolygon({QPoint(x, h), QPoint(x - 5, h - 5), QPoint(x + 5, h - 5)}));
    painter.setBrush(Qt::NoBrush);
    const QString text = QString::number(capture + 1);
    // Half the text width, rounded up: a text of 7 pixels gets r 4 and fits the 8 pixels of its
    // rectangle.
    const int r = (TextPixelWidth(m_font, text) + 1) / 2;
    painter.setPen(QPen(m_trigger, 1));
    const QPoint outline[4] = {QPoint(x - r - 4, h - 5), QPoint(x - r - 4, 0), QPoint(x + r + 4, 0), QPoint(x + r + 4, h - 5)};
    painter.drawPolyline(outline, 4);
    painter.setFont(m_font);
    painter.drawText(QRect(x - r, 1, 2 * r, h - 6), 0, text);
}

void WaveCapturesRuler::DrawCaptureCount(QPainter &painter)
{
    const int w = m_image->width();
    const int h = m_image->height();
    m_showedCount = true;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 255, 255, 25));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 2, h - 2)));
    painter.setBrush(Qt::NoBrush);
    DrawBaseLine(painter);
    // Both ends count, so captures 3 to 42 make 40.
    const QString text = QStringLiteral("Number of captures displayed : %1")
                             .arg(m_range->LastVisibleCapture() - m_range->FirstVisibleCapture() + 1);
    const int tw = TextPixelWidth(m_font, text);
    QFont big(m_font);
    big.setPixelSize(13);
    painter.setFont(big);
    painter.setPen(m_foreground);
    painter.drawText(QRect(w / 2 - tw / 2, 0, w / 2 + tw / 2, h), 0, text);
}

void WaveCapturesRuler::paintEvent(QPaintEvent *)
{
    QMutexLocker locker(&m_mutex);
    if (!m_image)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, *m_image);
}
