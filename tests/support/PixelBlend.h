#pragma once
// The pixel an RGB32 image shows where a translucent colour is painted over an opaque one.
#include <QColor>
#include <QImage>
#include <QPainter>

inline QRgb PixelBlend(const QColor &under, const QColor &over)
{
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(under);
    QPainter p(&one);
    p.fillRect(0, 0, 1, 1, over);
    p.end();
    return one.pixel(0, 0);
}
