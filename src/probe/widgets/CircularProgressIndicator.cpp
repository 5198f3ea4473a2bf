/*
 * Draws a ring of twelve capsules and turns it by a timer. Starting the animation creates the
 * timer, each tick moves m_angle on and requests a repaint, and paintEvent draws the ring from
 * that angle. The timer id doubles as the running state, so it has to be -1 whenever no timer
 * exists.
 */
#include "probe/widgets/CircularProgressIndicator.h"

#include <QPainter>
#include <QTimerEvent>

CircularProgressIndicator::CircularProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QSize CircularProgressIndicator::sizeHint() const
{
    return QSize(20, 20);
}

int CircularProgressIndicator::heightForWidth(int w) const
{
    return w;
}

void CircularProgressIndicator::startAnimation()
{
    m_angle = 0;
    // A second start only rewinds the angle; another timer would be lost to killTimer.
    if (m_timerId == -1)
        m_timerId = startTimer(m_delay, Qt::CoarseTimer);
}

void CircularProgressIndicator::stopAnimation()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
    update();
}

void CircularProgressIndicator::setAnimationDelay(int delay)
{
    m_delay = delay;
    // A running timer keeps its old interval, so it is replaced; a stopped one picks up the delay
    // at the next start.
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = startTimer(m_delay, Qt::CoarseTimer);
    }
}

void CircularProgressIndicator::setDisplayedWhenStopped(bool state)
{
    m_displayedWhenStopped = state;
    update();
}

void CircularProgressIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void CircularProgressIndicator::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Twelve steps of 30 degrees make a full turn, so each tick puts a capsule where its neighbour
    // was.
    m_angle = (m_angle + 30) % 360;
    update();
}

CircularProgressIndicator::Capsule CircularProgressIndicator::CapsuleFor(const QSize &size)
{
    const int width = qMin(size.width(), size.height());
    const int outerRadius = int((width - 1) * 0.5);
    // For a 20 x 20 widget the outer radius is 9 and the inner one 3, giving capsules 6 high and 2
    // wide.
    const int innerRadius = int((width - 1) * 0.5 * 0.38);
    const int capsuleHeight = outerRadius - innerRadius;
    const int capsuleWidth = int(capsuleHeight * (width > 32 ? 0.23 : 0.35));
    return {outerRadius, capsuleHeight, capsuleWidth};
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    if (!m_displayedWhenStopped && !IsRunning())
        return;
    const Capsule capsule = CapsuleFor(size());
    const int radius = capsule.width / 2;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        QColor color = m_color;
        // The leading capsule is opaque and the last keeps 1/12, which forms the fading tail.
        color.setAlphaF(1.0 - i / 12.0);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.save();
        p.translate((width() - 1) / 2, (height() - 1) / 2);
        p.rotate(m_angle - 30 * i);
        p.drawRoundedRect(int(-capsule.width * 0.5), -capsule.outerRadius, capsule.width,
                          capsule.height, radius, radius);
        p.restore();
    }
}
