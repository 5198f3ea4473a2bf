/*
 * Runs the refresh passes in a loop on the refresh thread. The owner stores a code and then
 * releases a permit; the loop takes the permit, runs the steps listed for the code and reports the
 * end of the pass, which may hand over the next code.
 */
#include "viewer/panel/refresh/WavePanelRefreshWorker.h"

#include <QCoreApplication>
#include <QThread>

#include "viewer/panel/refresh/RefreshSteps.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/panel/refresh/WavePanelRefreshGuiWorker.h"
#include "viewer/panel/refresh/WavePanelRefreshTarget.h"

WavePanelRefreshWorker::WavePanelRefreshWorker(WavePanelRefresh *owner, WavePanelRefreshTarget *panel)
    : m_owner(owner), m_panel(panel), m_guiWorker(new WavePanelRefreshGuiWorker(panel))
{
    UiFeature::RegisterMetaType();
    // Created on the GUI thread: the companion stays there.
    connect(this, &WavePanelRefreshWorker::RequestPaintEvent, m_guiWorker, &WavePanelRefreshGuiWorker::RequestPaintEvent);
}

WavePanelRefreshWorker::~WavePanelRefreshWorker()
{
    delete m_guiWorker;
}

void WavePanelRefreshWorker::Run()
{
    while (!m_stop.load()) {
        if (!m_owner->AcquirePermit(PollMs)) {
            // Run does not return to the thread's event loop while it works, so events posted to
            // this thread are delivered here.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        // The owner's destructor releases a permit only to wake the loop; no pass belongs to it.
        if (m_stop.load())
            break;
        Refresh(m_code);
        RefreshDone();
    }
    m_ended.store(true);
}

void WavePanelRefreshWorker::Refresh(int code)
{
    std::lock_guard<std::recursive_mutex> lock(m_owner->RefreshMutex());
    for (const RefreshSteps::Entry &step : RefreshSteps::ForCode(code)) {
        if (step.step == RefreshSteps::Unlock)
            emit UiSetLock(step.a, false);
        else
            m_panel->RunRefreshStep(step);
    }
}

void WavePanelRefreshWorker::RefreshDone()
{
    emit RequestPaintEvent();
    // Comes after the repaint request, so the engine does not turn idle before that has been sent.
    m_owner->PassEnded();
}
