#include "app/SingleInstanceGuard.h"

#include <QCryptographicHash>

namespace {

// Holds the system semaphore for one use of the segment.
class LockHolder
{
public:
    explicit LockHolder(QSystemSemaphore &lock) : m_lock(lock) { m_lock.acquire(); }
    ~LockHolder() { m_lock.release(); }

private:
    QSystemSemaphore &m_lock;
};

} // namespace

SingleInstanceGuard &SingleInstanceGuard::instance()
{
    static SingleInstanceGuard guard;
    return guard;
}

QString SingleInstanceGuard::MakeKey(const QString &text)
{
    QByteArray data = QUuid(QLatin1String(Identifier)).toString().toUtf8();
    data.append(text.toUtf8());
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

SingleInstanceGuard::SingleInstanceGuard()
    : m_identifier(QLatin1String(Identifier)),
      m_lockKey(MakeKey(QStringLiteral("_memLockKey"))),
      m_segmentKey(MakeKey(QStringLiteral("_sharedmemKey"))),
      m_segment(m_segmentKey),
      m_lock(m_lockKey, 1, QSystemSemaphore::Open)
{
    // A segment left behind by an instance that crashed has no process attached: attaching to
    // it and letting go removes it.
    LockHolder hold(m_lock);
    QSharedMemory leftOver(m_segmentKey);
    leftOver.attach(QSharedMemory::ReadWrite);
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    Release();
}

bool SingleInstanceGuard::IsAnotherRunning()
{
    if (m_segment.isAttached())
        return false;
    LockHolder hold(m_lock);
    const bool attached = m_segment.attach(QSharedMemory::ReadWrite);
    if (attached)
        m_segment.detach();
    return attached;
}

bool SingleInstanceGuard::TryToRun()
{
    // Asking again while holding the segment must not give it up.
    if (m_segment.isAttached())
        return true;
    if (IsAnotherRunning())
        return false;
    bool created = false;
    {
        LockHolder hold(m_lock);
        created = m_segment.create(8, QSharedMemory::ReadWrite);
    }
    if (created)
        return true;
    Release();
    return false;
}

void SingleInstanceGuard::Release()
{
    LockHolder hold(m_lock);
    if (m_segment.isAttached())
        m_segment.detach();
}
