#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>

// The information file kept beside a cached item (".<base name>.info"): when the item was made and
// when it was last reused, each with the project that did it.
//
// File format: root "FileInfo" with a "Creation" and an "Access" element, each carrying "Project",
// "Date" ("d:m:yyyy", no leading zeros) and "Time" ("h.m.s", no leading zeros). The root carries
// "Sources", the digest of the core sources the item was made from, and for a memory netlist
// "Parameters", the digest of what its generation was given, when they were given at its
// creation; the stamps keep them.
class IPCacheFileInfo
{
public:
    struct Stamp
    {
        QString project;
        QDate date;
        QTime time;
        bool valid = false;
    };

    IPCacheFileInfo() = default;

    const Stamp &Creation() const { return m_creation; }
    const Stamp &Access() const { return m_access; }
    void SetCreation(const Stamp &stamp) { m_creation = stamp; }
    void SetAccess(const Stamp &stamp) { m_access = stamp; }
    const QString &Sources() const { return m_sources; }
    void SetSources(const QString &sources) { m_sources = sources; }
    const QString &Parameters() const { return m_parameters; }
    void SetParameters(const QString &parameters) { m_parameters = parameters; }

    // The information file of an item: a trailing ".edn", ".edf", ".xml", ".qxp" or ".qdb" is
    // dropped, a "." is put before the file name and ".info" is appended.
    static QString InfoFilePath(const QString &itemPath);

    // The largest information file read; a larger one is refused unread.
    static constexpr qint64 MaxFileBytes = qint64(1) << 20;

    // Fills both stamps, the sources and the parameters from the file; -1 (record unchanged) when
    // it cannot be opened or parsed. The XML passes the input guard first: a file too large or
    // nested too deep is refused, and error (when given) tells why; it stays empty for a file that
    // cannot be opened.
    int Read(const QString &infoPath, QString *error = nullptr);
    // Writes the valid stamps, and the sources and parameters when there are any; -1 when the file
    // cannot be written, an earlier file then kept byte for byte and why (when given) the system's
    // reason. A symbolic link at the path is never written through: -1.
    int Write(const QString &infoPath, QString *why = nullptr) const;

    // The stamps of an item's information file; both invalid when it is missing.
    static IPCacheFileInfo Load(const QString &itemPath);
    // Sets the Creation (Access) stamp of the item's information file to now, with the open
    // project's file; the other stamp in the file is kept. A new item's creation also records the
    // digests of the sources and of the parameters it was made from (none when empty); an access
    // keeps them. A file that cannot be written is ignored: the result is always 0.
    static int StampCreation(const QString &itemPath, const QString &sources = QString(),
                             const QString &parameters = QString());
    static int StampAccess(const QString &itemPath);

    static QString DateText(const QDate &date);
    static QString TimeText(const QTime &time);
    static QDate ParseDate(const QString &text);
    static QTime ParseTime(const QString &text);

private:
    static Stamp Now();
    // Reads the item's information file, lets change set what it stamps and writes it back.
    static int Update(const QString &itemPath, const std::function<void(IPCacheFileInfo &info)> &change);

    Stamp m_creation;
    Stamp m_access;
    QString m_sources;
    QString m_parameters;
};
