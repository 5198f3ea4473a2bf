/*
 * Serves one shared map to all threads, each operation taking the mutex for itself; a contains
 * call followed by value is therefore two separate steps.
 */
#include "foundation/app/AppRuntimeSettings.h"

AppRuntimeSettings *AppRuntimeSettings::instance()
{
    static AppRuntimeSettings store;
    return &store;
}

bool AppRuntimeSettings::contains(const QString &key) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.contains(key);
}

QVariant AppRuntimeSettings::value(const QString &key, const QVariant &defaultValue) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_values.constFind(key);
    // The return value is made before the lock guard is destroyed, so a writer cannot invalidate
    // the iterator first.
    return it == m_values.constEnd() ? defaultValue : it.value();
}

void AppRuntimeSettings::setValue(const QString &key, const QVariant &value)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_values.insert(key, value);
}

void AppRuntimeSettings::remove(const QString &key)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_values.remove(key);
}
