#pragma once

#include <QObject>

#include <atomic>

class WaveView;

// The sample view's companion on the GUI thread: does what worker threads ask of the view's widgets
// and sets the requester's done flag.
class WaveViewGuiWorker : public QObject
{
    Q_OBJECT
public:
    explicit WaveViewGuiWorker(WaveView *view);

public slots:
    void Clear(std::atomic<bool> *done);
    void UpdateHScrollbar(std::atomic<bool> *done);
    void UpdateVScrollbar(std::atomic<bool> *done);

private:
    WaveView *m_view;
};
