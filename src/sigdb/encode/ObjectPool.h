#pragma once

#include "sigdb/encode/CountingSemaphore.h"

#include <QObject>
#include <QString>
#include <QVarLengthArray>

#include <mutex>

class PoolObject;

// A fixed ring of preallocated objects between one writer stage and one reader stage.
// Objects reach the reader in the order in which writers took them, even when writers finish
// out of order. Every operation may be called from any thread.
class ObjectPool : public QObject
{
    Q_OBJECT
public:
    explicit ObjectPool(QObject* parent = nullptr);
    ~ObjectPool() override;

    // Appends an object (ownership passes to the pool) and makes it free. Only while building.
    void AddObject(PoolObject* object);

    // Waits for a free object and hands out the one at the write-take position.
    PoolObject* GetWriteBuffer(int* index = nullptr);
    // The writer is done with the object at *index, or with the oldest unreleased one when index
    // is null or holds -1. Publishes every object that is now complete in take order.
    void ReleaseWriteBuffer(int* index = nullptr);
    // Waits for a published object and hands out the one at the read-take position.
    PoolObject* GetReadBuffer(int* index = nullptr);
    // The reader is done with an object (same index convention); returns objects to the writers
    // in take order.
    void ReleaseReadBuffer(int* index = nullptr);

    // Objects held by writers, published, or held by the reader. 0 when the pool is drained.
    int BusyCount() const;
    int Count() const;

    virtual int ReaderCount() const = 0;
    virtual QString PoolName() const = 0;

signals:
    void ReadBufferReady();

private:
    int ResolveIndex(const int* index, int oldest) const;

    QVarLengthArray<PoolObject*, 256> m_objects;
    CountingSemaphore m_free;
    CountingSemaphore m_ready;
    int m_writeTake = 0;
    int m_writeRelease = 0;
    int m_readTake = 0;
    int m_readRelease = 0;
    mutable std::mutex m_mutex;
};
