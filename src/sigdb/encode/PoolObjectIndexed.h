#pragma once

#include "sigdb/encode/CountingSemaphore.h"

#include <QObject>

// Base of the per-signal items of an ObjectPoolIndexed: at most one writer, or the reader once
// the item has been published.
class PoolObjectIndexed : public QObject
{
    Q_OBJECT
public:
    explicit PoolObjectIndexed(QObject* parent = nullptr);
    ~PoolObjectIndexed() override;

    void AcquireWrite();
    bool TryAcquireWrite();
    void ReleaseWrite();
    void AcquireRead();
    void ReleaseRead();
    int WriteAvailable() const { return m_write.Available(); }

private:
    CountingSemaphore m_write{1};
    CountingSemaphore m_read{0};
};
