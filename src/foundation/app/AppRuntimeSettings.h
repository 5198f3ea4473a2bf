#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <mutex>

// The process-wide in-memory key/value store: facts many places need for the length of one run
// (the open project, whether the probe and the debug core are connected, the probe's
// capabilities). Nothing of it is saved.
//
// Written from worker threads and read on the GUI thread: every operation holds the one mutex for
// its whole duration, and value() returns a copy, so no reference into the map escapes the lock.
class AppRuntimeSettings
{
public:
    // The store, created on the first call (thread-safe).
    static AppRuntimeSettings *instance();

    bool contains(const QString &key) const;
    // A copy of the stored value, or of defaultValue when the key has no entry.
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    // Inserts the entry or replaces the value of the existing one.
    void setValue(const QString &key, const QVariant &value);
    // Removes the entry, if any.
    void remove(const QString &key);

private:
    AppRuntimeSettings() = default;
    AppRuntimeSettings(const AppRuntimeSettings &) = delete;
    AppRuntimeSettings &operator=(const AppRuntimeSettings &) = delete;

    // Non-recursive: no operation calls another while holding it. A standard mutex, so that the
    // thread sanitizer sees the locking (Qt's out-of-line mutex is invisible to it).
    mutable std::mutex m_mutex;
    QMap<QString, QVariant> m_values;
};
