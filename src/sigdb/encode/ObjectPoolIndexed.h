#pragma once

#include <QAtomicInt>
#include <QHash>
#include <QObject>

#include <mutex>

class PoolObjectIndexed;

// One item per signal id between one writer stage and one reader stage. A writer takes the item
// of an id, appends to it, and either publishes it (ReadBufferReady(int)) or gives it back
// unpublished; the reader takes a published item, consumes it and releases it.
// Every operation may be called from any thread.
class ObjectPoolIndexed : public QObject
{
    Q_OBJECT
public:
    explicit ObjectPoolIndexed(QObject* parent = nullptr);
    ~ObjectPoolIndexed() override;

    void AddItem(int id, PoolObjectIndexed* item);
    bool Contains(int id) const;
    PoolObjectIndexed* GetItem(int id) const;

    // Waits until no one else holds the item, then holds it for writing. The id must exist.
    PoolObjectIndexed* GetWriteBuffer(int id);
    // The same without waiting: null while someone else holds the item.
    PoolObjectIndexed* TryGetWriteBuffer(int id);
    // Gives the item back unpublished; the next GetWriteBuffer of the id does not wait.
    void ReturnWriteBuffer(int id);
    // Publishes the item to the reader.
    void ReleaseWriteBuffer(int id);
    // Takes a published item for reading: once per ReadBufferReady(int) announcement.
    PoolObjectIndexed* GetReadBuffer(int id);
    // The reader is done: the item becomes free again.
    virtual void ReleaseReadBuffer(int id);

    // Publishes every item that a writer holds or gave back and that is not published yet.
    // Used at flush, when no writer writes again.
    void PublishPending();
    // The same for one id: publishes its item when a writer holds it or gave it back.
    void PublishPending(int id);
    bool AllFree() const;
    // True when no writer or reader holds the item of the id (or there is none).
    bool IsFree(int id) const;
    // Deletes the item of the id when it is free (true); the id may be added again later.
    bool RemoveItem(int id);
    int ReadyCount() const;

    virtual int ReaderCount() const = 0;

signals:
    void ReadBufferReady(int id);

private:
    void PublishLocked(int id, PoolObjectIndexed* item);
    void PublishPendingLocked(int id, PoolObjectIndexed* item);
    void SetFreeLocked(int id, bool free);

    QHash<int, PoolObjectIndexed*> m_items;
    QHash<int, bool> m_free;
    QHash<int, bool> m_published;
    QAtomicInt m_ready{0};
    // Items whose free flag is false, so that the drain test reads one number.
    QAtomicInt m_notFree{0};
    mutable std::recursive_mutex m_mutex;
};
