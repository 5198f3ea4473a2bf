/*
 * Counts requests for the busy cursor under a mutex and changes the cursor only when the count
 * leaves or reaches 0. Apply makes the change directly on the application's thread and otherwise
 * emits a signal that carries it there.
 */
#include "viewer/shell/locking/WaitCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

WaitCursor *WaitCursor::Instance()
{
    static WaitCursor instance;
    return &instance;
}

WaitCursor::WaitCursor()
{
    // The first call of Instance may come from another thread; the object has to live on the
    // application's thread for its slot to run there.
    if (QCoreApplication::instance() != nullptr
        && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
    connect(this, &WaitCursor::RequestWaitCursor, this, &WaitCursor::SetWaitCursor);
}

void WaitCursor::Request()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (requestCntr == 0)
        Apply(true);
    ++requestCntr;
}

void WaitCursor::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (requestCntr == 0) {
        Apply(false);
        return;
    }
    if (--requestCntr == 0)
        Apply(false);
}

int WaitCursor::RequestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return requestCntr;
}

void WaitCursor::Apply(bool enable)
{
    // Request and Release call this holding m_mutex, which cannot be locked twice, so
    // SetWaitCursor must not call back into them.
    if (QCoreApplication::instance() != nullptr
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        SetWaitCursor(enable);
    else
        emit RequestWaitCursor(enable);
}

void WaitCursor::SetWaitCursor(bool enable)
{
    // Without a GUI application there is no cursor to change.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return;
    if (enable)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}
