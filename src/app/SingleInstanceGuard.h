#pragma once

#include <QSharedMemory>
#include <QString>
#include <QSystemSemaphore>
#include <QUuid>

// Lets one running copy of the program pass: a named shared-memory segment marks the running
// instance, and a named system semaphore serialises every instance's use of it. Both names derive
// from one fixed identifier of the program.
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
    QSharedMemory m_segment;
    QSystemSemaphore m_lock;
};
