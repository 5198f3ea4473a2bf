#pragma once

#include <QRect>

#include <atomic>

#include "viewer/panel/PanelMetaTypes.h"
#include "viewer/views/drawing/QPaintingWidget.h"

class OverlayResizeGuiWorker;
class QPainter;
class WaveCapturesRange;
class WavesCfg;

// Over the waves: a dotted line at every visible trigger and a faint band over every odd capture.
class WaveCaptureTriggerMarker : public QPaintingWidget
{
    Q_OBJECT
public:
    WaveCaptureTriggerMarker(WaveCapturesRange *range, QWidget *parent = nullptr);
    ~WaveCaptureTriggerMarker() override;
    int Kind() const override { return KindCaptures; }

    void SetWavesCfg(WavesCfg *cfg) { m_cfg = cfg; }
    void SetAreaRect(const QRect &rect);
    QRect AreaRect() const { return m_area; }
    void Paint(QPainter &painter);

signals:
    void Resize(QRect rect, RequestDone *done);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawCaptures(QPainter &painter);
    void DrawCapture(QPainter &painter, quint64 capture);
    // The sample's pixel: the area's left edge plus 0..w.
    int X(quint64 sample) const;

    WaveCapturesRange *m_range;
    WavesCfg *m_cfg = nullptr;
    QRect m_area{0, 0, -1, -1};
    OverlayResizeGuiWorker *m_guiWorker;
};
