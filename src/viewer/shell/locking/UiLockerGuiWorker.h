#pragma once

#include <QObject>

class UiLocker;
struct UiLockRequest;

// The GUI-thread side of a UiLocker: carries out lock and unlock requests of other threads.
class UiLockerGuiWorker : public QObject
{
    Q_OBJECT

public:
    explicit UiLockerGuiWorker(UiLocker *locker);
    ~UiLockerGuiWorker() override;

public slots:
    void Lock(UiLockRequest *request);
    void Unlock(UiLockRequest *request);

private:
    UiLocker *m_locker;
};
