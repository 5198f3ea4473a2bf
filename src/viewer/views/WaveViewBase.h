#pragma once

#include <atomic>

#include "viewer/views/QPaintingWidget.h"

class DrawingWidget;
class WavesCfg;

// The common base of the sample view and the two label columns: the panel they belong to, the
// configuration document they show, their drawing surface and the vertical offset of their rows.
class WaveViewBase : public QPaintingWidget
{
    Q_OBJECT
public:
    WaveViewBase(QWidget *panel, WavesCfg *cfg);
    ~WaveViewBase() override = 0;

    DrawingWidget *GetDrawingWidget() const { return m_drawingWidget; }
    QWidget *GetPanel() const { return m_panel; }
    WavesCfg *GetWavesCfg() const { return m_cfg; }
    // Pixels, positive when scrolled down.
    int GetVerticalOffset() const { return m_verticalOffset.load(); }

protected:
    DrawingWidget *m_drawingWidget = nullptr;
    QWidget *m_panel;
    WavesCfg *m_cfg;
    std::atomic<int> m_verticalOffset{0};
};
