#pragma once

#include "foundation/VelLog.h"

#include <QByteArray>
#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class VelFile;

// Writes snapshots of a wave configuration file in the background, one at a time, on a thread
// of its own (so a caller on any pool may wait for it). A snapshot handed in while one is
// being written replaces any snapshot still waiting: only the newest one is written after the
// running write. A local file is replaced atomically; a failed write is logged and leaves the
// previous file in place.
class CfgStore : public QObject
{
    Q_OBJECT

public:
    // Makes the file object for one write (a new, unopened object owned by the caller), or null.
    using FileFactory = std::function<VelFile *()>;

    explicit CfgStore(FileFactory factory);
    ~CfgStore() override;

    // Queues the bytes for the background writer.
    void Store(const QByteArray &bytes);
    // Waits for the running write, then writes the bytes on the calling thread (a queued older
    // snapshot is dropped). True when the file holds the bytes.
    bool StoreNow(const QByteArray &bytes);
    // Returns when nothing is being written or waiting to be.
    void WaitDone();
    // Result of the last finished write.
    bool LastWriteOk() const;

signals:
    void Log(const QString &text, VelLog::MessageType type, bool msgBox);

private:
    void Run();
    bool Write(const QByteArray &bytes);

    FileFactory m_factory;
    std::thread m_thread;
    std::condition_variable m_wake;
    bool m_stop = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    // Serialises the writes themselves (the background one and StoreNow).
    std::mutex m_writeMutex;
    QByteArray m_pending;
    bool m_hasPending = false;
    bool m_running = false;
    bool m_lastOk = true;
};
