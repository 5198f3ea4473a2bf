#pragma once

#include <QLabel>

// A label that draws its text turned by an angle (0 or -90 degrees in use).
class RotateableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit RotateableLabel(QWidget *parent = nullptr);

    void SetAngle(double degrees);
    double Angle() const { return m_angle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_angle = 0;
};
