#pragma once

#include "viewer/shell/locking/UiFeatures.h"

#include <QMultiHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <atomic>

class QAbstractButton;
class QAction;
class QThread;
class UiLockerGuiWorker;
struct UiLockRequest;

// Serialises a viewer window's long operations by feature: one feature is locked at a time, a
// second lock waits until it is unlocked, and the buttons and actions registered for the locked
// feature are disabled meanwhile. Lock and unlock may be called from any thread (and the unlock
// from another thread than the lock); the widgets change only on the GUI thread.
class UiLocker : public QObject
{
    Q_OBJECT

public:
    explicit UiLocker(QObject *parent = nullptr);
    ~UiLocker() override;

    // GUI thread: the widget or action is disabled while the feature is locked. A widget deleted
    // before the locker is forgotten.
    void RegisterFeatureWidget(UiFeatures feature, QAbstractButton *button);
    void RegisterFeatureWidget(UiFeatures feature, QAction *action);

    // Waits (processing the calling thread's events other than user input) until no feature is
    // locked, then locks this one.
    void LockFeature(const UiFeatures &feature);
    // Re-enables the feature's widgets; gives the lock back when the feature was the locked one.
    void UnlockFeature(const UiFeatures &feature);
    void SetFeatureLock(const UiFeatures &feature, bool lock);

    // GUI thread: enables or disables the feature's widgets and records or forgets the feature.
    // Returns whether the feature was locked before.
    bool SetLocked(const UiFeatures &feature, bool lock);

    // Features locked now, in locking order.
    QVector<int> LockedFeatures() const;

signals:
    void Lock(UiLockRequest *request);
    void Unlock(UiLockRequest *request);

private:
    bool OnGuiThread(const UiFeatures &feature, bool lock);

    QVector<int> m_locked;
    mutable QMutex m_lockedGuard;
    // The single permit: taken by one thread, possibly given back by another.
    std::atomic<bool> m_featureLocked{false};
    QThread *m_guiThread;
    UiLockerGuiWorker *m_guiWorker;
    QMultiHash<int, QPointer<QObject>> m_widgets;
};
