/*
 * Draws one marker's row and turns mouse input into signals. The sample and the lock belong to
 * someone else and are read through pointers; SetX derives the sample's pixel from them, the range
 * and the area, so it must run again after one of these changes. Painting goes from the back to
 * the front: background, distances, the lines of later markers, then the box with the sample
 * number.
 */
#include "viewer/panel/markers/WaveMarkerPointer.h"

#include <QMouseEvent>
#include <QPainter>

#include "viewer/config/text/TextPixelWidth.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/timescale/SampleAxis.h"

WaveMarkerPointer::WaveMarkerPointer(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(RowHeight);
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPixelSize(11);
    m_font.setStyleStrategy(QFont::NoAntialias);
    m_widths.SetFont(m_font);
}

QColor WaveMarkerPointer::MarkerColor(bool current, bool locked)
{
    // Red means locked and yellow unlocked; the current marker gets the bright shade, the others
    // the dark one.
    const Qt::GlobalColor colour =
        locked ? (current ? Qt::red : Qt::darkRed) : (current ? Qt::yellow : Qt::darkYellow);
    return TolvexPersistentSettings::Instance()->ForegroundColorForPreset(QColor(colour));
}

void WaveMarkerPointer::SetRange(quint64 first, quint64 last)
{
    m_first = first;
    m_last = last;
}

void WaveMarkerPointer::SetGeometry(const QRect &rect)
{
    m_area = rect;
}

void WaveMarkerPointer::SetX(int x)
{
    const int w = AreaWidth();
    m_pointerX = x < 0 ? -1 : qMin(x, w - 1);
    // Taken from the stored sample and not from x, so it can differ from m_pointerX when the
    // pointer lies between two samples.
    m_sampleX = m_sample != nullptr ? SampleToX(*m_sample) : -1;
}

int WaveMarkerPointer::SampleToX(quint64 sample) const
{
    // A range of 0 to 0 counts as not set, so even sample 0 has no pixel then.
    if ((m_first == 0 && m_last == 0) || sample < m_first || sample > m_last)
        return -1;
    return SampleAxis(m_first, m_last, AreaWidth()).Pixel(sample);
}

void WaveMarkerPointer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
        // The order matters: the marker becomes current, then moves, and the move updates
        // m_pointerX before RequestUpdate sends it.
        emit SetCurrent();
        emit MarkerMovePos(qRound(event->localPos().x()));
        emit RequestUpdate(m_pointerX);
    } else if (event->button() == Qt::RightButton) {
        emit ShowContextMenu();
    }
}

void WaveMarkerPointer::mouseMoveEvent(QMouseEvent *event)
{
    if (m_locked != nullptr && *m_locked)
        return;
    if (event->modifiers() == Qt::NoModifier)
        emit MarkerMovePos(qRound(event->localPos().x()));
    emit RequestUpdate(m_pointerX);
}

void WaveMarkerPointer::paintEvent(QPaintEvent *event)
{
    event->accept();
    // Stays empty when no mutex was set; otherwise it is held to the end of the method.
    std::unique_lock<std::recursive_mutex> lock;
    if (m_stateMutex != nullptr)
        lock = std::unique_lock<std::recursive_mutex>(*m_stateMutex);
    if (m_hidden)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int h = height();
    const int w = width();
    painter.fillRect(rect(), TolvexPersistentSettings::Instance()->BackgroundColor());
    painter.setPen(QPen(QColor(32, 32, 32), 1));
    painter.drawLine(0, 0, w, 0);

    const quint64 sample = m_sample != nullptr ? *m_sample : 0;
    const QString text = QString::number(sample);
    const int tw = TextPixelWidth(m_font, text);
    // The width of the number with an M on either side, which gives the box its margins: 1234 is
    // measured as M1234M.
    const int lw = TextPixelWidth(m_font, QStringLiteral("M%1M").arg(text));
    bool current = false;
    emit IsCurrent(current);
    const QColor colour = MarkerColor(current, m_locked != nullptr && *m_locked);

    painter.setFont(m_font);
    // Comes before the lines and the number box, since the distance boxes are filled and would
    // cover them.
    DrawDistances(painter, lw);

    painter.save();
    for (const MarkerInfo &later : qAsConst(m_later)) {
        if (later.x < 0)
            continue;
        painter.setPen(QPen(MarkerColor(later.current, later.locked), later.current ? 2 : 1));
        painter.drawLine(later.x, 0, later.x, h);
    }
    painter.restore();

    if (m_sampleX >= 0) {
        painter.setPen(QPen(colour, 1));
        // Centres the box on the sample: with m_sampleX 300 and lw 40 it spans 280 to 319.
        const int x1 = m_sampleX - lw / 2;
        m_labelBox = QRect(QPoint(x1, 1), QPoint(x1 + lw - 1, h - 2));
        painter.drawRect(m_labelBox);
        const int tx = m_sampleX - tw / 2;
        painter.drawText(QRect(QPoint(tx, 2), QPoint(tx + tw - 1, h - 3)), Qt::AlignCenter | Qt::TextDontClip, text);
    }
}

void WaveMarkerPointer::DrawDistances(QPainter &painter, int lw)
{
    if (m_sample == nullptr)
        return;
    const quint64 s = *m_sample;
    const int h = height();
    const int w = width();
    const MarkerInfo *left = nullptr;
    const MarkerInfo *right = nullptr;
    // Finds the nearest sample on each side. The comparison comes before each subtraction, so the
    // unsigned differences cannot wrap. With s at 500 and others at 200, 450 and 900, left is 450
    // and right is 900, giving distances of 50 and 400.
    for (const MarkerInfo &m : qAsConst(m_later)) {
        if (m.sample < s && (left == nullptr || s - m.sample < s - left->sample))
            left = &m;
        if (m.sample > s && (right == nullptr || m.sample - s < right->sample - s))
            right = &m;
    }
    if (left != nullptr) {
        // With left->x 100, m_sampleX 300 and lw 40 the box runs from 101 to 278, just short of
        // the number box at 280. A neighbour before the view has no pixel, so the box then starts
        // at the left edge.
        int x1 = left->x + 1;
        int x2 = m_sampleX - lw / 2 - 2;
        if (left->sample < m_first)
            x1 = 0;
        if (s > m_last)
            x2 = w - 1;
        if (x2 - x1 >= 0)
            DrawDistanceBox(painter, QRect(QPoint(x1, 1), QPoint(x2, h - 2)), s - left->sample);
    }
    if (right != nullptr) {
        int x1 = m_sampleX + lw / 2 + 1;
        int x2 = right->x - 3;
        if (right->sample > m_last)
            x2 = w - 3;
        if (s < m_first)
            x1 = 0;
        if (x2 - x1 >= 0)
            DrawDistanceBox(painter, QRect(QPoint(x1, 1), QPoint(x2, h - 2)), right->sample - s);
    }
}

void WaveMarkerPointer::DrawDistanceBox(QPainter &painter, const QRect &box, quint64 distance)
{
    painter.fillRect(box, TolvexPersistentSettings::Instance()->BackgroundColor());
    painter.setPen(QColor(Qt::lightGray));
    DrawArrows(painter, box);
    DrawDistanceText(painter, box, distance);
}

void WaveMarkerPointer::DrawArrows(QPainter &painter, const QRect &box)
{
    const int x1 = box.left();
    const int x2 = box.right();
    const int d = box.bottom() - box.top();
    const int mid = (d + 1) / 2;
    // The two heads take 4 pixels each, so a narrower box gets only the line. In a row 20 high, d
    // is 17 and mid is 9, and the heads spread to 5 and 13.
    if (x2 - x1 > 9) {
        painter.drawLine(x1, mid, x1 + 4, 5);
        painter.drawLine(x1, mid, x1 + 4, d - 4);
        painter.drawLine(x2 + 1, mid, x2 - 3, 5);
        painter.drawLine(x2 + 1, mid, x2 - 3, d - 4);
    }
    painter.drawLine(x1, mid, x2 + 1, mid);
}

void WaveMarkerPointer::DrawDistanceText(QPainter &painter, const QRect &box, quint64 distance)
{
    const QString text = QString::number(distance);
    const int tw = m_widths.TextWidth(text);
    const int x1 = box.left();
    const int x2 = box.right();
    // Leaves room for the arrow heads: with tw 30 a box from 100 to 139 gets no text, one from 100
    // to 140 does.
    if (x2 - x1 - 9 <= tw)
        return;
    const int d = box.bottom() - box.top();
    const QRect textBox(x1 + (x2 - x1 + 1 - tw) / 2, 1, tw, d + 1);
    // Clears the arrow line behind the number.
    painter.fillRect(textBox, TolvexPersistentSettings::Instance()->BackgroundColor());
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextDontClip, text);
}
