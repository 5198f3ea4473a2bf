#include "viewer/config/file/CfgStore.h"

#include "foundation/files/VelFile.h"
#include "foundation/files/VelFileLocal.h"
#include "foundation/files/WholeFile.h"

#include <memory>

const QString CfgStore::kDocumentType = QStringLiteral("SdbCfg");

void CfgStore::DiscardPendingRootLocked()
{
    // A snapshot replaced before it was written is freed by the writer: taking ten thousand
    // elements apart would cost the caller about as much as making them.
    if (m_pendingIsRoot)
        m_discarded.push_back(std::move(m_pendingRoot));
    m_pendingRoot = CfgXmlNode();
    m_pendingIsRoot = false;
}

CfgStore::CfgStore(FileFactory factory) : m_factory(std::move(factory)) {}

CfgStore::~CfgStore()
{
    WaitDone();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CfgStore::Store(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = bytes;
    DiscardPendingRootLocked();
    m_hasPending = true;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_wake.notify_all();
}

void CfgStore::Store(CfgXmlNode root)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.clear();
    DiscardPendingRootLocked();
    m_pendingRoot = std::move(root);
    m_pendingIsRoot = true;
    m_hasPending = true;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_wake.notify_all();
}

bool CfgStore::StoreNow(const QByteArray &bytes)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_pending.clear();
        DiscardPendingRootLocked();
        m_hasPending = false;
        m_idle.wait(lock, [this] { return !m_running; });
    }
    const bool ok = Write(bytes);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastOk = ok;
    return ok;
}

void CfgStore::WaitDone()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running && !m_hasPending; });
}

bool CfgStore::LastWriteOk() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastOk;
}

void CfgStore::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_hasPending; });
        std::vector<CfgXmlNode> discarded;
        discarded.swap(m_discarded);
        lock.unlock();
        discarded.clear();
        lock.lock();
        if (!m_hasPending)
            return;
        QByteArray bytes;
        bytes.swap(m_pending);
        const bool isRoot = m_pendingIsRoot;
        CfgXmlNode root = std::move(m_pendingRoot);
        m_pendingRoot = CfgXmlNode();
        m_pendingIsRoot = false;
        m_hasPending = false;
        m_running = true;
        lock.unlock();
        if (isRoot) {
            bytes = root.DocumentText(kDocumentType);
            root = CfgXmlNode();
        }
        const bool ok = Write(bytes);
        lock.lock();
        m_lastOk = ok;
        m_running = false;
        m_idle.notify_all();
    }
}

bool CfgStore::Write(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> writeLock(m_writeMutex);
    const std::unique_ptr<VelFile> file(m_factory ? m_factory() : nullptr);
    if (!file)
        return false;
    const QString name = file->fileName();
    QString why;
    bool ok = false;
    if (dynamic_cast<VelFileLocal *>(file.get()) != nullptr) {
        // Written beside the old file and renamed over it once synced: a crash or a full disk
        // never leaves a truncated configuration.
        ok = WholeFile::Save(name, bytes, &why);
    } else {
        // The remote service renames nothing: its file could only be rewritten in place, which a
        // failed write would leave cut short. It stays as it is.
        why = QStringLiteral("a file behind the remote file service cannot be replaced whole");
    }
    if (!ok)
        emit Log(QStringLiteral("Could not write the wave configuration file \"%1\": %2.").arg(name, why),
                 VelLog::Error, false);
    return ok;
}
