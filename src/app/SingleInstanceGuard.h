#pragma once

#include "foundation/platform/SharedSegment.h"

#include <QString>
#include <QUuid>

// Lets one running copy of the program pass: a named shared-memory segment marks the running
// instance, and a lock file named by the lock key serialises every instance's use of it (the
// system lets go of a lock file when its holder ends; a System V semaphore's key comes from its
// key file's inode and can meet one that a killed program left at nought). Both names derive from
// one fixed identifier of the program.
class SingleInstanceGuard
{
public:
    // The program's fixed identifier; every build uses the same one.
    static constexpr const char *Identifier = "{3f6c1d2a-8b47-4e95-a0d3-5c7e19b2f468}";

    static SingleInstanceGuard &instance();

    // The lower-case hexadecimal SHA-1 of the identifier's text (in braces) followed by text.
    static QString MakeKey(const QString &text);

    SingleInstanceGuard();
    ~SingleInstanceGuard();

    // Whether another process holds the segment (false while this one holds it).
    bool IsAnotherRunning();
    // True when this instance may run; it then holds the segment until Release or exit.
    bool TryToRun();
    void Release();

    QString LockKey() const { return m_lockKey; }
    QString SegmentKey() const { return m_segmentKey; }

private:
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    QUuid m_identifier;
    QString m_lockKey;
    QString m_segmentKey;
    SharedSegment m_segment;
    QString m_lockPath;
};
