#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class CfgDBCoreInsertion;
class CfgDBProbesDictionary;

// The IP cache: every generation kept on disk, keyed by edition, tool version, FPGA part,
// application version and the core's configuration, and handed back when a later run asks for a
// core that would come out the same.
//
// Layout: <app data>/ipcache/<edition>/<tool version>/<part>/ip_<app version>/<uuid>/ holding
// vdr_top.<core extension>, the configuration vdr_top.xml and the information file .vdr_top.info.
// A lookup takes an entry only when its core and its configuration are present; the configuration
// is written last, under a temporary name renamed into place, so an entry whose store failed
// half-way is never found.
//
// The program's version does not change with every change of the core's sources, so each stored
// item (a core entry, a memory netlist) keeps in its information file the digest of the sources it
// was made from (SetCoreSources); a lookup takes only items of the running program's sources. An
// item of other sources, or of a build that kept no digest, is a miss with one log line saying so;
// a memory netlist of other sources is replaced at the next store. A memory netlist is named by its
// depth alone, so it also keeps the digest of the parameters its generation was given (the
// capture memory's port-B width follows the line rate): one made with other parameters is a miss,
// logged the same way, and replaced at the next store. A core entry keeps the digest of what
// shapes the core beyond the configuration the lookup compares (SetCoreParameters: the engineering
// switches and the core's sources as the configuration fills them) the same way; an entry of a
// build that kept none is a miss.
//
// The cache reads only what lies in it: an entry folder or an item that resolves (through a
// symbolic link) outside the cache is never read, reused or written, and its configuration and
// information files pass the XML input guard; either is a miss with a log line. The cache is
// judged as it resolves: a cache root or a tool-version folder that a link keeps on another disk
// is the cache.
//
// Vendor classes say what goes into an entry; the cache reports only through Log.
class IPCache : public QObject
{
    Q_OBJECT

public:
    // The memory-netlist kinds of CachedMemoryNetlist.
    enum MemoryKind { CaptureMemory = 0, PointerFifo = 1, RxMsgRam = 2 };

    IPCache();
    ~IPCache() override;

    // Binds the project's records (not owned).
    void SetConfiguration(CfgDBProbesDictionary *probesDictionary, CfgDBCoreInsertion *coreInsertion);
    // The Uuid of the core being made, which names its entry and its configuration file; the
    // project takes it only once the core is made. Until one is set, the bound record's.
    void SetCoreUuid(const QUuid &uuid) { m_coreUuid = uuid; }
    void SetWorkFolder(const QString &folder) { m_workFolder = folder; }
    // cacheFolder = <app data>/ipcache/<edition>/<version>, created when missing; left empty (with a
    // log line) when the edition or the version is not one plain folder name.
    void SetCacheFolder(const QString &edition, const QString &version);
    // Computes the part, ip and entry folders from the bound records; creates them when asked.
    // Returns 0, or -1 with every folder empty when there is no cache folder or the part is not one
    // plain folder name.
    int PreparePaths(bool create);
    // The digest of the core sources the running program generates from; empty (nothing is ever
    // found) until it is set.
    void SetCoreSources(const QString &digest) { m_coreSources = digest; }
    QString CoreSources() const { return m_coreSources; }
    // The digest of what shapes the run's core beyond the configuration the lookup compares (its
    // switches, its filled sources); a core entry is reused only by a run of the same.
    void SetCoreParameters(const QString &digest) { m_coreParameters = digest; }
    QString CoreParameters() const { return m_coreParameters; }

    // Stores the current generation as a new entry; 0 or the status of the first failure.
    virtual quint32 Store();
    virtual quint32 StoreMemoryNetlists() = 0;
    // The core file and its creation stamp.
    virtual quint32 StoreCoreNetlist() = 0;
    virtual QString FindMemoryNetlist(const QString &name, const QString &folder) = 0;
    virtual QString FindCoreNetlist() = 0;

    // The lookup of the insertion run: the path of a cached core whose configuration is
    // IP-equivalent to the project's, or empty. Creates no folder.
    QString CachedCoreNetlist();
    // The path of the cached memory netlist of that name and kind, when it was made from the
    // running program's sources with these parameters (the memory's digest of them); else empty.
    QString CachedMemoryNetlist(const QString &name, int kind, const QString &parameters);

    static QString FindFileInFolder(const QString &name, const QString &folder, const QString &extension);
    // The first entry whose core file and configuration match and that was made from the running
    // program's sources; a matching entry of other sources is logged when none is found.
    QString FindCoreNetlistFile(const QString &extension);
    static bool MemoryNetlistExists(const QString &name, const QString &folder);

    // The largest configuration file read; a larger one is refused unread.
    static constexpr qint64 MaxConfigurationBytes = qint64(128) << 20;

    // Reads a configuration file into the given records; 0 or 0x80030604. A file that is there but
    // is refused by the XML input guard or is not well-formed sets error (when given) to why.
    static quint32 ReadConfiguration(const QString &xmlPath, CfgDBProbesDictionary *dictionary,
                                     CfgDBCoreInsertion *coreInsertion, QString *error = nullptr);
    // Writes the configuration of the bound records: the probes the capture units use (the project
    // keeps all of its own), the Uuid, link settings and capture units. 0 or 0x80030603.
    quint32 WriteConfiguration(const QString &xmlPath);
    // Whether the file reads back IP-equivalent to the bound core insertion; error as for
    // ReadConfiguration.
    bool MatchesConfiguration(const QString &xmlPath, QString *error = nullptr) const;
    // Whether the path, or the nearest folder above it that is there, resolves outside the cache
    // root and outside the tool-version folder as they resolve (a dangling link counts as
    // outside); true without a cache folder.
    bool LeadsOutside(const QString &path) const;

    QString CacheFolder() const { return m_cacheFolder; }
    QString PartFolder() const { return m_partFolder; }
    QString IpFolder() const { return m_ipFolder; }
    QString EntryFolder() const { return m_entryFolder; }
    QString WorkFolder() const { return m_workFolder; }

    // The configuration file of the entry being stored.
    QString ConfigurationPath() const;
    // <app data>/ipcache/<edition>
    static QString EditionRoot(const QString &edition);

signals:
    void Log(const QString &text, quint32 level, bool box);
    void Log(const QString &text, quint32 level);

protected:
    // The files of an entry up to its configuration: paths, memory netlists, core.
    quint32 StoreEntryFiles();
    // Logs the code's message, followed by the reason when there is one.
    void EmitFailure(quint32 code, const QString &reason = QString());
    // Copies source to a target that must not exist yet, through the checked whole-file way: 0, or
    // failure, logged with the system's reason.
    quint32 CopyFile(const QString &source, const QString &target, quint32 failure);
    // Why the cached item (named item in the line) is not reused, as the line that says so; empty
    // when it is made from the running program's core sources with these parameters. *damaged is
    // set when the reason is the item's own files (leading outside the cache, unreadable), not
    // what made it.
    QString NotReusedLine(const QString &itemPath, const QString &item, const QString &parameters,
                          bool *damaged) const;
    // Whether the memory netlist is made from the running program's core sources with these
    // (non-empty) parameters and lies in the cache.
    bool MadeLikeThisRun(const QString &netlist, const QString &parameters) const;
    const CfgDBCoreInsertion *CoreInsertion() const { return m_coreInsertion; }

    CfgDBProbesDictionary *m_probesDictionary = nullptr;
    CfgDBCoreInsertion *m_coreInsertion = nullptr;
    std::optional<QUuid> m_coreUuid;
    QString m_rootFolder;
    QString m_cacheFolder;
    QString m_partFolder;
    QString m_ipFolder;
    QString m_entryFolder;
    QString m_captureMemoryFolder;
    QString m_pointerFifoFolder;
    QString m_rxMsgRamFolder;
    QString m_workFolder;
    QString m_coreSources;
    QString m_coreParameters;
};
