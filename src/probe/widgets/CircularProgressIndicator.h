/*
 * Declares a small widget whose spinning state lives in a timer id and an angle. The start and
 * stop slots control the timer, while the other slots change its pace or look at any time, running
 * or not. Each of the three properties is backed by one of these setters.
 */
#pragma once

#include <QColor>
#include <QWidget>

// A spinning busy indicator of twelve fading capsules.
class CircularProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ AnimationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ IsDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ Color WRITE setColor)

public:
    explicit CircularProgressIndicator(QWidget *parent = nullptr);

    bool IsRunning() const { return m_timerId != -1; }
    bool IsDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    int AnimationDelay() const { return m_delay; }
    QColor Color() const { return m_color; }
    int Angle() const { return m_angle; }

    QSize sizeHint() const override;
    int heightForWidth(int w) const override;

    // The geometry of the capsules for a widget of the given size: outer radius, capsule height
    // and width.
    struct Capsule
    {
        int outerRadius;
        int height;
        int width;
    };
    // Depends on the size alone, so the geometry can be worked out without a widget.
    static Capsule CapsuleFor(const QSize &size);

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(const QColor &color);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Rotation of the leading capsule in degrees, a multiple of 30 below 360.
    int m_angle = 0;
    // Id of the running timer, or -1 when stopped.
    int m_timerId = -1;
    // Milliseconds between two steps.
    int m_delay = 40;
    bool m_displayedWhenStopped = false;
    QColor m_color = Qt::black;
};
