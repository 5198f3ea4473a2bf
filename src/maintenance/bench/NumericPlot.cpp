/*
 * Keeps two histories of fixed length and draws them as curves over a labelled grid. SetThroughput
 * only stores the newest pair; Timeout samples that pair into the histories, so a value repeats on
 * each step until another one is set. Clear and Timeout both recompute the scale after changing
 * the histories, and painting uses it for the labels as well as the curves.
 */
#include "maintenance/bench/NumericPlot.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>

NumericPlot::NumericPlot(QWidget *parent) : QWidget(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &NumericPlot::Timeout);
    Clear();
}

void NumericPlot::Clear()
{
    // Filled to full length before UpdateScale runs, because that dereferences the maxima and so
    // needs non-empty vectors.
    m_sentHistory.fill(0, HistorySize);
    m_receivedHistory.fill(0, HistorySize);
    UpdateScale();
    update();
}

void NumericPlot::Scroll(bool on)
{
    if (on)
        m_timer.start(StepMs);
    else
        m_timer.stop();
}

void NumericPlot::SetThroughput(uint sent, uint received)
{
    m_sent = sent;
    m_received = received;
}

void NumericPlot::Timeout()
{
    // One value leaves for each one that enters, which keeps the length at HistorySize; paintEvent
    // indexes that many entries.
    m_sentHistory.removeLast();
    m_receivedHistory.removeLast();
    m_sentHistory.prepend(m_sent);
    m_receivedHistory.prepend(m_received);
    // Rescaled on every step, so that the curves follow the values of the last minute.
    UpdateScale();
    update();
}

void NumericPlot::UpdateScale()
{
    const quint64 top = std::max(*std::max_element(m_sentHistory.cbegin(), m_sentHistory.cend()),
                                 *std::max_element(m_receivedHistory.cbegin(), m_receivedHistory.cend()));
    // Rounds up to a multiple of 50: 101 gives 150 / 50 * 50 = 150, while 100 stays 100 and 0
    // stays 0.
    m_scale = (top + 49) / 50 * 50;
}

int NumericPlot::PointHeight(quint32 value, quint64 scale, int areaHeight)
{
    // Histories of zeros give scale 0; the curve then lies on the time axis instead of dividing by
    // zero.
    if (scale == 0)
        return 0;
    return int(quint64(value) * quint64(areaHeight) / scale);
}

void NumericPlot::paintEvent(QPaintEvent *)
{
    QMutexLocker lock(&m_mutex);
    const int w = width();
    const int h = height();
    const QRect outer(QPoint(0, 0), QPoint(w - 2, h - 2));
    int left = 5, top = 5, right = w - 7, bottom = h - 7;

    // Held at 1 for sides of 11 pixels or less, since a painter cannot begin on a null pixmap.
    QPixmap pixmap(qMax(1, w - 11), qMax(1, h - 11));
    QPainter p(&pixmap);
    p.setPen(Qt::white);
    p.setBrush(Qt::white);
    p.drawRect(outer);

    QFont smallFont = font();
    smallFont.setPointSize(8);
    QFont titleFont = font();
    titleFont.setPointSize(12);
    const int sh = QFontMetrics(smallFont).height();
    const QFontMetrics titleMetrics(titleFont);
    const int th = titleMetrics.height();

    p.setPen(QPen(QColor(50, 50, 50), 1));
    p.setFont(titleFont);
    p.save();
    // With the origin at the bottom left and a turn of -90 degrees the text runs upwards, so the
    // rectangle's width is the vertical extent.
    p.translate(left, bottom);
    p.rotate(-90);
    p.drawText(QRect(0, 0, bottom - top + 1, th + 10), Qt::AlignCenter, QStringLiteral("MB/s"));
    p.restore();
    left += th + 10;
    p.drawText(QRect(left, bottom - th - 5, right - left + 1, th + 5), Qt::AlignCenter, QStringLiteral("Time"));
    bottom -= th + 5;

    QStringList values;
    int lw = 0;
    for (int i = 0; i <= 5; ++i) {
        values << QString::number(double(m_scale) / 5 * i, 'g', 6);
        lw = qMax(lw, titleMetrics.horizontalAdvance(values.last()));
    }
    QStringList times{QStringLiteral("0")};
    for (int i = 1; i <= 4; ++i)
        times << QStringLiteral("-%1").arg(i * 15);
    int tw = 0;
    for (const QString &t : times)
        tw = qMax(tw, titleMetrics.horizontalAdvance(t));

    p.setPen(QColor(100, 100, 100));
    p.setFont(smallFont);
    const double valueStep = double(bottom - 2 * sh - top) / 5;
    // The list starts at 0 but drawing starts at the top, so it is read backwards: k = 0 takes the
    // full scale.
    for (int k = 0; k <= 5; ++k)
        p.drawText(QRect(left, top + int(k * valueStep), lw, sh), Qt::AlignRight | Qt::AlignVCenter, values.at(5 - k));
    left += lw;
    const double timeStep = double(right - tw - left) / 4;
    for (int k = 0; k <= 4; ++k)
        p.drawText(QRect(left + int(k * timeStep), bottom - sh, tw, sh), Qt::AlignCenter, times.at(4 - k));
    bottom -= sh;

    // Insetting by half a label puts the frame's edges on the centres of the outermost labels.
    left += tw / 2;
    right -= tw / 2;
    top += sh / 2;
    bottom -= sh / 2;
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    p.setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
    for (int i = 1; i <= 4; ++i) {
        const int y = top + i * (bottom - 2 * sh - top) / 4;
        p.drawLine(left, y, right, y);
    }
    for (int i = 1; i <= 3; ++i) {
        const int x = left + i * (right - left) / 4;
        p.drawLine(x, top, x, bottom);
    }

    p.setRenderHint(QPainter::Antialiasing, true);
    // The origin now lies on the time axis, so heights are drawn as negative y.
    p.translate(0, bottom);
    const double xStep = double(right - left) / HistorySize;
    const int area = bottom - top + 1;
    const auto curve = [&](const QVector<quint32> &history, const QColor &colour) {
        QPolygon line(HistorySize);
        for (int i = 0; i < HistorySize; ++i)
            line[i] = QPoint(right - int(xStep * i), -PointHeight(history.at(i), m_scale, area));
        p.setPen(colour);
        p.drawPolyline(line);
    };
    curve(m_sentHistory, Qt::darkGreen);
    curve(m_receivedHistory, Qt::darkBlue);
    p.end();

    QPainter(this).drawPixmap(0, 0, pixmap);
}
