#pragma once

#include <QObject>

class WavePanelRefreshTarget;

// Lives on the GUI thread: repaints the panel when a pass ended.
class WavePanelRefreshGuiWorker : public QObject
{
    Q_OBJECT
public:
    explicit WavePanelRefreshGuiWorker(WavePanelRefreshTarget *panel);

public slots:
    void RequestPaintEvent();

private:
    WavePanelRefreshTarget *m_panel;
};
