#pragma once

#include <QMetaMethod>

#include <atomic>

#include "viewer/shell/actions/UserAction.h"
#include "viewer/views/drawing/QPaintingWidget.h"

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
    // Emits the view's user action; with nothing connected to take it (a view not yet wired to a
    // panel) the action is dropped here.
    template <class View>
    void Report(void (View::*signal)(UserAction *), UserAction *action)
    {
        auto *view = static_cast<View *>(this);
        if (!view->isSignalConnected(QMetaMethod::fromSignal(signal))) {
            delete action;
            return;
        }
        emit(view->*signal)(action);
    }
    // Waits until a GUI request has set its done flag (at once when it ran on this thread).
    static void WaitDone(const std::atomic<bool> &done);
    static bool OnGuiThread();

    DrawingWidget *m_drawingWidget = nullptr;
    QWidget *m_panel;
    WavesCfg *m_cfg;
    std::atomic<int> m_verticalOffset{0};
};
