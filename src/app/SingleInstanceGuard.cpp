#include "app/SingleInstanceGuard.h"

#include "foundation/platform/ExclusiveFileLock.h"
#include "foundation/platform/SharedSegment.h"

#include <QCryptographicHash>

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
      m_lockPath(SharedSegment(m_lockKey).KeyFile() + QStringLiteral(".lock"))
{
    // A segment left behind by an instance that crashed has no process attached: attaching to
    // it and letting go removes it.
    const ExclusiveFileLock hold(m_lockPath);
    SharedSegment leftOver(m_segmentKey);
    leftOver.Attach();
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    Release();
}

bool SingleInstanceGuard::IsAnotherRunning()
{
    if (m_segment.IsAttached())
        return false;
    const ExclusiveFileLock hold(m_lockPath);
    if (m_segment.Attach() != SharedSegment::Outcome::Done)
        return false;
    // A running instance stays attached. A segment that only this look holds was left by one
    // that was killed (or, as the key is derived from the key file's inode, by any program whose
    // file happened to get the same key): letting go of it removes it.
    const bool held = m_segment.Users() != 1;
    m_segment.Detach();
    return held;
}

bool SingleInstanceGuard::TryToRun()
{
    // Asking again while holding the segment must not give it up.
    if (m_segment.IsAttached())
        return true;
    // The first creation also makes the key file; a left-over segment that is only reachable
    // through it then makes the creation fail, and the second look removes it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (IsAnotherRunning())
            return false;
        SharedSegment::Outcome made = SharedSegment::Outcome::Failed;
        {
            const ExclusiveFileLock hold(m_lockPath);
            made = m_segment.Create(8);
        }
        if (made == SharedSegment::Outcome::Done)
            return true;
        if (made != SharedSegment::Outcome::AlreadyExists)
            break;
    }
    Release();
    return false;
}

void SingleInstanceGuard::Release()
{
    const ExclusiveFileLock hold(m_lockPath);
    m_segment.Detach();
}
