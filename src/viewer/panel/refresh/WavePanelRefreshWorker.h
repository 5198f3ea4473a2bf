#pragma once

#include <QObject>

#include <atomic>

#include "viewer/shell/locking/UiFeatures.h"

class WavePanelRefresh;
class WavePanelRefreshGuiWorker;
class WavePanelRefreshTarget;

// The loop of the panel's refresh thread: waits for a handed-over code, runs its pass under the
// refresh mutex, then asks the GUI thread to repaint and takes the next queued code.
class WavePanelRefreshWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollMs = 1;

    WavePanelRefreshWorker(WavePanelRefresh *owner, WavePanelRefreshTarget *panel);
    ~WavePanelRefreshWorker() override;

    void SetCurrentCode(int code) { m_code = code; }
    int CurrentCode() const { return m_code; }
    void RequestStop() { m_stop.store(true); }
    bool LoopEnded() const { return m_ended.load(); }

public slots:
    void Run();
    void Refresh(int code);
    void RefreshDone();

signals:
    void RequestPaintEvent();
    void UiSetLock(UiFeatures feature, bool lock);

private:
    WavePanelRefresh *m_owner;
    WavePanelRefreshTarget *m_panel;
    WavePanelRefreshGuiWorker *m_guiWorker;
    int m_code = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
};
