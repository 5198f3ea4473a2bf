/*
 * Stores the panel and configuration pointers the views share and provides their two thread
 * helpers.
 */
#include "viewer/views/drawing/WaveViewBase.h"

#include <QCoreApplication>
#include <QThread>

WaveViewBase::WaveViewBase(QWidget *panel, WavesCfg *cfg) : QPaintingWidget(panel), m_panel(panel), m_cfg(cfg)
{
}

// Pure virtual in the class, but derived destructors call it, so it needs a body.
WaveViewBase::~WaveViewBase() = default;

void WaveViewBase::WaitDone(const std::atomic<bool> &done)
{
    // No events are served while polling, so a flag not yet set must come from another thread.
    while (!done.load())
        QThread::usleep(1);
}

bool WaveViewBase::OnGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}
