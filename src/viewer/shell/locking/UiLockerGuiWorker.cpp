/*
 * Runs requests from other threads through UiLocker::SetLocked and answers in the request itself.
 */
#include "viewer/shell/locking/UiLockerGuiWorker.h"

#include "viewer/shell/locking/UiLockRequest.h"
#include "viewer/shell/locking/UiLocker.h"

UiLockerGuiWorker::UiLockerGuiWorker(UiLocker *locker) : m_locker(locker) {}

UiLockerGuiWorker::~UiLockerGuiWorker() = default;

void UiLockerGuiWorker::Lock(UiLockRequest *request)
{
    request->Received();
    request->wasLocked = m_locker->SetLocked(request->feature, true);
    // Must be the last access: once done is set, the asking thread may return and destroy the
    // request.
    request->done.store(true);
}

void UiLockerGuiWorker::Unlock(UiLockRequest *request)
{
    request->Received();
    request->wasLocked = m_locker->SetLocked(request->feature, false);
    request->done.store(true);
}
