#pragma once

#include <QMutex>
#include <QTimer>
#include <QVector>
#include <QWidget>

// Two values over the last minute as two scrolling curves (sent and received throughput): one
// step every 100 ms while scrolling, 600 steps per history, the newest at the right edge.
class NumericPlot : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HistorySize = 600;
    static constexpr int StepMs = 100;

    explicit NumericPlot(QWidget *parent = nullptr);

    quint64 Scale() const { return m_scale; }
    // The height above the time axis of a value at this scale over an area of this many pixels;
    // 64-bit, so that any 32-bit value times any height fits.
    static int PointHeight(quint32 value, quint64 scale, int areaHeight);

public slots:
    void Clear();
    void Scroll(bool on);
    void SetThroughput(uint sent, uint received);
    void Timeout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void UpdateScale();

    QTimer m_timer;
    quint32 m_sent = 0;
    quint32 m_received = 0;
    QVector<quint32> m_sentHistory;
    QVector<quint32> m_receivedHistory;
    quint64 m_scale = 0; // 64-bit: the largest 32-bit value rounds up past 2^32 - 1
    QMutex m_mutex;
};
