/*
 * Shares one key/value map across the process, with the same mutex held through each operation on
 * it.
 */
#include "foundation/AppRuntimeSettings.h"

#include <QMutexLocker>

AppRuntimeSettings *AppRuntimeSettings::instance()
{
    // Built on the first call; C++ makes this initialisation thread-safe.
    static AppRuntimeSettings store;
    return &store;
}

bool AppRuntimeSettings::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QVariant AppRuntimeSettings::value(const QString &key, const QVariant &defaultValue) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(key);
    // The result is built before the lock is released, while the iterator is still valid.
    return it == m_values.constEnd() ? defaultValue : it.value();
}

void AppRuntimeSettings::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    m_values.insert(key, value);
}

void AppRuntimeSettings::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    m_values.remove(key);
}
