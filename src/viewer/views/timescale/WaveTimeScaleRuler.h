#pragma once

#include <QFont>
#include <QMutex>

#include "viewer/views/drawing/DigitImageCache.h"

#include "viewer/views/drawing/QPaintingWidget.h"

class QImage;
class QPainter;

// The ruler of sample numbers under the sample view: major ticks with labels, minor ticks between.
// Rendered into an image off the GUI thread; the GUI thread only copies the image.
class WaveTimeScaleRuler : public QPaintingWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 20;

    struct Steps {
        quint64 labelStep = 0;
        double tickStep = 0;
        bool everyTickLabelled = false;
    };
    // The steps for a ruler width, label width and window range (last - first).
    static Steps ComputeSteps(int width, int labelWidth, quint64 range);

    explicit WaveTimeScaleRuler(QWidget *parent = nullptr);
    ~WaveTimeScaleRuler() override;
    int Kind() const override { return KindTimeScale; }

    void SetRange(quint64 first, quint64 last);
    // A copy of the rendered image (null when nothing was rendered yet).
    QImage Image();
    // Sample numbers that got a label in the last render, in drawing order.
    QList<quint64> Labels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Render();
    void DrawLabel(QPainter &painter, quint64 sample, int x);

    quint64 m_first = 0;
    quint64 m_last = 0;
    QFont m_font;
    DigitImageCache m_digits;
    QImage *m_image = nullptr;
    QMutex m_imageMutex;
    QList<quint64> m_labels;
};
