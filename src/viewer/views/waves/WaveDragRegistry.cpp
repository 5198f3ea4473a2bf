/*
 * Maps random tokens to the row lists of running drags, under one mutex. The constructor registers
 * a list and the destructor removes it, while Lookup checks the text before it searches. The lists
 * are not owned, so a pointer from Lookup may be used only while its drag object lives.
 */
#include "viewer/views/waves/WaveDragRegistry.h"

#include <QHash>
#include <QRandomGenerator>

#include <mutex>

namespace {
std::mutex &RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<quint64, const QVector<CfgObject *> *> &Registry()
{
    static QHash<quint64, const QVector<CfgObject *> *> lists;
    return lists;
}
} // namespace

WaveDragRegistry::WaveDragRegistry(const QVector<CfgObject *> *objects)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Draws again on zero, which Lookup rejects, and on a token already in use, whose entry would
    // be overwritten.
    do
        m_token = QRandomGenerator::system()->generate64();
    while (m_token == 0 || Registry().contains(m_token));
    Registry().insert(m_token, objects);
}

WaveDragRegistry::~WaveDragRegistry()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().remove(m_token);
}

QByteArray WaveDragRegistry::Content() const
{
    return QByteArray::number(m_token);
}

const QVector<CfgObject *> *WaveDragRegistry::Lookup(const QByteArray &content)
{
    if (content.isEmpty() || content.size() > 20)
        return nullptr;
    // The number conversion alone would also accept a sign or surrounding spaces.
    for (char c : content) {
        if (c < '0' || c > '9')
            return nullptr;
    }
    bool ok = false;
    const quint64 token = content.toULongLong(&ok, 10);
    if (!ok || token == 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    return Registry().value(token, nullptr);
}
