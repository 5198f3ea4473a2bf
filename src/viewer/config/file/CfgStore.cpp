#include "viewer/config/file/CfgStore.h"

#include "foundation/files/VelFile.h"
#include "foundation/files/VelFileLocal.h"

#include <QSaveFile>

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
    VelFile *file = m_factory ? m_factory() : nullptr;
    if (file == nullptr)
        return false;
    const QString name = file->fileName();
    bool ok = false;
    if (dynamic_cast<VelFileLocal *>(file) != nullptr) {
        // Written beside the old file and renamed over it: a crash or a full disk never leaves a
        // truncated configuration.
        // Unbuffered, so a short write (file size limit, full disk) shows in the count instead of
        // vanishing in the flush at commit.
        QSaveFile save(name);
        ok = save.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)
             && save.write(bytes) == bytes.size() && save.commit();
        if (!ok)
            save.cancelWriting();
    } else {
        // The remote service renames nothing: keep the old content and put it back when the new
        // one does not go through.
        QByteArray old;
        const bool hadOld = file->exists() && file->open(QIODevice::ReadOnly | QIODevice::Text);
        if (hadOld) {
            old = file->readAll();
            file->close();
        }
        ok = file->open(QIODevice::WriteOnly | QIODevice::Text)
             && file->write(bytes.constData(), bytes.size()) == bytes.size();
        file->close();
        if (!ok && hadOld && file->open(QIODevice::WriteOnly | QIODevice::Text)) {
            file->write(old.constData(), old.size());
            file->close();
        }
    }
    delete file;
    if (!ok)
        emit Log(QStringLiteral("Could not write the wave configuration file \"%1\".").arg(name),
                 VelLog::Error, false);
    return ok;
}
