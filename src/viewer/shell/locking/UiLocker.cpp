/*
 * Lets one feature at a time hold a single atomic permit and switches the registered widgets on
 * the GUI thread. LockFeature takes the permit, then OnGuiThread calls SetLocked, either directly
 * or, from another thread, through a signal to the worker living on the GUI thread. UnlockFeature
 * runs the same path and then frees the permit. m_locked records the features, and its mutex lets
 * other threads read it.
 */
#include "viewer/shell/locking/UiLocker.h"

#include "viewer/shell/locking/UiLockRequest.h"
#include "viewer/shell/locking/UiLockerGuiWorker.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>

Q_DECLARE_METATYPE(UiLockRequest *)

namespace {
// Between two looks at a condition another thread fulfils, after the caller's events ran.
void PauseAfterEvents(QEventLoop::ProcessEventsFlags flags)
{
    QCoreApplication::processEvents(flags);
    QThread::usleep(100);
}
} // namespace

UiLocker::UiLocker(QObject *parent)
    : QObject(parent), m_guiThread(QCoreApplication::instance()->thread())
{
    UiFeature::RegisterMetaType();
    qRegisterMetaType<UiLockRequest *>("UiLockRequest*");
    // Created without a QObject parent, since Qt does not move an object that has one to another
    // thread. The application object must exist by now.
    m_guiWorker = new UiLockerGuiWorker(this);
    m_guiWorker->moveToThread(m_guiThread);
    connect(this, &UiLocker::Lock, m_guiWorker, &UiLockerGuiWorker::Lock);
    connect(this, &UiLocker::Unlock, m_guiWorker, &UiLockerGuiWorker::Unlock);
}

UiLocker::~UiLocker()
{
    delete m_guiWorker;
}

void UiLocker::RegisterFeatureWidget(UiFeatures feature, QAbstractButton *button)
{
    m_widgets.insert(feature, QPointer<QObject>(button));
}

void UiLocker::RegisterFeatureWidget(UiFeatures feature, QAction *action)
{
    m_widgets.insert(feature, QPointer<QObject>(action));
}

void UiLocker::LockFeature(const UiFeatures &feature)
{
    bool expected = false;
    while (!m_featureLocked.compare_exchange_strong(expected, true)) {
        // The failed exchange has written true into expected; without the reset the next try would
        // succeed while the permit is still taken.
        expected = false;
        PauseAfterEvents(QEventLoop::ExcludeUserInputEvents);
    }
    OnGuiThread(feature, true);
}

void UiLocker::UnlockFeature(const UiFeatures &feature)
{
    // While feature 1 is locked, unlocking feature 2 enables the widgets of 2 but returns false
    // here, so the permit stays with feature 1.
    if (OnGuiThread(feature, false))
        m_featureLocked.store(false);
}

void UiLocker::SetFeatureLock(const UiFeatures &feature, bool lock)
{
    if (lock)
        LockFeature(feature);
    else
        UnlockFeature(feature);
}

bool UiLocker::OnGuiThread(const UiFeatures &feature, bool lock)
{
    if (QThread::currentThread() == m_guiThread)
        return SetLocked(feature, lock);
    // The request lives on this stack and the worker writes into it, so the method must not return
    // before done is set. The GUI thread has to process events for that to happen.
    UiLockRequest request(feature);
    if (lock)
        emit Lock(&request);
    else
        emit Unlock(&request);
    while (!request.done.load())
        PauseAfterEvents(QEventLoop::AllEvents);
    return request.wasLocked;
}

bool UiLocker::SetLocked(const UiFeatures &feature, bool lock)
{
    // Entries with equal keys are adjacent in the hash, so the walk ends at the first other key. A
    // deleted widget leaves a null pointer, which both casts pass over.
    for (auto it = m_widgets.find(feature); it != m_widgets.end() && it.key() == feature; ++it) {
        if (auto *button = qobject_cast<QAbstractButton *>(it.value().data()))
            button->setEnabled(!lock);
        else if (auto *action = qobject_cast<QAction *>(it.value().data()))
            action->setEnabled(!lock);
    }
    // The mutex covers m_locked only; m_widgets has none and must stay with the GUI thread.
    QMutexLocker guard(&m_lockedGuard);
    const bool wasLocked = m_locked.contains(feature);
    if (lock)
        m_locked.append(feature);
    else
        m_locked.removeOne(feature);
    return wasLocked;
}

QVector<int> UiLocker::LockedFeatures() const
{
    QMutexLocker guard(&m_lockedGuard);
    return m_locked;
}
