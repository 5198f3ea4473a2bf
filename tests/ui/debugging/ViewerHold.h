#pragma once

// Holds a viewer's action queue: the worker waits inside a hold action until released, so that
// later actions stay pending.

#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionHandler.h"
#include "viewer/shell/actions/UserActionQueue.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/window/Tolvex.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <mutex>

class ViewerHold : public UserActionHandler
{
public:
    // A type no handler of the viewer knows.
    static constexpr int HoldType = 0x7ff3;

    explicit ViewerHold(Tolvex *viewer) : m_viewer(viewer) { viewer->Queue()->AddHandler(this); }

    void Handle(UserAction *action) override
    {
        if (action->getType() != HoldType)
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        m_held = false;
        action->SetHandled(true);
    }

    // Returns once the worker waits in the hold.
    void Hold()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = false;
        }
        m_viewer->Queue()->Add(new UserAction(UserActionSource::None, HoldType, UserActionThread::Worker));
        // Actions before the hold may need the GUI thread: its events are served meanwhile.
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_changed.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_held; }))
                    return;
            }
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    Tolvex *m_viewer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = true;
};
