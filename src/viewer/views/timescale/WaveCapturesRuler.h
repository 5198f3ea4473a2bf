#pragma once

#include <QFont>
#include <QMutex>

#include <memory>

#include "viewer/views/drawing/DigitImageCache.h"
#include "viewer/views/drawing/QPaintingWidget.h"

class QPainter;
class WaveCapturesRange;

// Above the sample area: each visible capture's trigger flag with its number, and ticks numbered
// by their offset from the trigger; the count of captures when too many are visible to draw.
class WaveCapturesRuler : public QPaintingWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 20;

    WaveCapturesRuler(WaveCapturesRange *range, QWidget *parent = nullptr);
    ~WaveCapturesRuler() override;
    int Kind() const override { return KindCaptures; }

    void Reset();
    void Render();
    QImage Image();
    quint64 MajorStep() const { return m_majorStep; }
    double MinorStep() const { return m_minorStep; }
    // What the last render drew: trigger flags (their samples) and whether it showed the count.
    QList<quint64> Flags() const { return m_flags; }
    bool ShowedCount() const { return m_showedCount; }

    static void TickSteps(int width, int labelWidth, quint64 span, quint64 &major, double &minor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawCaptures(QPainter &painter);
    void DrawCapture(QPainter &painter, quint64 capture);
    void DrawTicks(QPainter &painter, quint64 from, quint64 to, bool up);
    void DrawTriggerFlag(QPainter &painter, quint64 capture);
    void DrawCaptureCount(QPainter &painter);
    void DrawBaseLine(QPainter &painter);

    WaveCapturesRange *m_range;
    QFont m_font;
    DigitImageCache m_digits;
    quint64 m_majorStep = 0;
    double m_minorStep = 0;
    std::unique_ptr<QImage> m_image;
    QMutex m_mutex;
    QColor m_foreground;
    QColor m_trigger;
    QList<quint64> m_flags;
    bool m_showedCount = false;
};
