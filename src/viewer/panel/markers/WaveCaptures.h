#pragma once

#include <QRect>

#include <atomic>

#include "viewer/panel/PanelMetaTypes.h"
#include "viewer/views/drawing/QPaintingWidget.h"
#include "viewer/views/timescale/WaveCapturesRange.h"

class OverlayResizeGuiWorker;
class WaveCaptureTriggerMarker;
class WaveCapturesLabel;
class WaveCapturesRuler;
class WavesCfg;

// The captures strip: the ruler above the samples, the blank strips above the name and value
// columns and the trigger overlay over the waves, sharing one visible range. Itself a transparent
// overlay of the sample view that draws nothing.
class WaveCaptures : public QPaintingWidget
{
    Q_OBJECT
public:
    explicit WaveCaptures(QWidget *parent = nullptr);
    ~WaveCaptures() override;
    int Kind() const override { return KindCaptures; }

    void SetWavesCfg(WavesCfg *cfg);
    void SetVisibleRange(quint64 first, quint64 last);
    void SetAreaRect(const QRect &rect);
    QRect AreaRect() const { return m_area; }
    WaveCapturesLabel *NameLabel() const { return m_nameLabel; }
    WaveCapturesLabel *ValueLabel() const { return m_valueLabel; }
    WaveCapturesRuler *Ruler() const { return m_ruler; }
    WaveCaptureTriggerMarker *TriggerMarker() const { return m_trigger; }
    WaveCapturesRange *Range() { return &m_range; }

signals:
    void Resize(QRect rect, RequestDone *done);

private:
    WaveCapturesRange m_range;
    WaveCapturesLabel *m_nameLabel;
    WaveCapturesLabel *m_valueLabel;
    WaveCapturesRuler *m_ruler;
    WaveCaptureTriggerMarker *m_trigger;
    WavesCfg *m_cfg = nullptr;
    QRect m_area{0, 0, -1, -1};
    OverlayResizeGuiWorker *m_guiWorker;
};
