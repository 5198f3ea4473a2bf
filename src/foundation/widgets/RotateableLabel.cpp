/*
 * Draws its text from a start point chosen by the angle, in place of QLabel's own painting.
 */
#include "foundation/widgets/RotateableLabel.h"

#include <QPainter>

RotateableLabel::RotateableLabel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("QLabel { background-color : red; color : blue; }"));
}

void RotateableLabel::SetAngle(double degrees)
{
    m_angle = degrees;
    update();
}

void RotateableLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.save();
    // At -90 the text runs upwards, so it starts 10 above the bottom edge; angles other than these
    // two turn about the top left corner.
    if (m_angle == 0)
        painter.translate(10, 10);
    else if (m_angle == -90)
        painter.translate(10, height() - 10);
    painter.rotate(m_angle);
    painter.drawText(0, 0, text());
    painter.restore();
}
