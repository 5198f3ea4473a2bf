#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Writes frames as one looping animated GIF (Qt reads GIF but does not write it). A pixel whose
// alpha is below one half is transparent; the other pixels keep their colour, so the frames
// should be drawn without antialiasing and with at most 255 colours in all.
bool WriteAnimatedGif(const QString &path, const QList<QImage> &frames, int delayCs);
