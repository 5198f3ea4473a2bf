#pragma once

#include "foundation/messages/VelLog.h"

#include <QByteArray>
#include "viewer/config/file/CfgXmlNode.h"

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class VelFile;

// Writes snapshots of a wave configuration file in the background, one at a time, on a thread
// of its own (so a caller on any pool may wait for it). A snapshot is the file's bytes or its
// elements (CfgXmlNode), turned into the document and its text on the writer's thread. A snapshot handed in while one is
// being written replaces any snapshot still waiting: only the newest one is written after the
// running write. A local file is replaced whole, once every byte is written and synced; a failed
// write is logged with the system's reason and leaves the previous file byte for byte. A file
// behind a remote file service, which cannot be replaced whole, is never rewritten: each store of
// it is logged as failed.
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
    // Queues the elements of the file (the root), written as a document of kDocumentType.
    void Store(CfgXmlNode root);

    // Document type of the wave configuration file.
    static const QString kDocumentType;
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
    // Moves a pending snapshot of elements to the ones the writer frees.
    void DiscardPendingRootLocked();
    bool Write(const QByteArray &bytes);

    FileFactory m_factory;
    std::thread m_thread;
    std::condition_variable m_wake;
    bool m_stop = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    // Serialises the writes themselves (the background one and StoreNow).
    std::mutex m_writeMutex;
    // The newest snapshot not yet taken by the writer: bytes, or elements (m_pendingIsRoot).
    QByteArray m_pending;
    CfgXmlNode m_pendingRoot;
    bool m_pendingIsRoot = false;
    std::vector<CfgXmlNode> m_discarded;  // replaced snapshots, freed on the writer's thread
    bool m_hasPending = false;
    bool m_running = false;
    bool m_lastOk = true;
};
