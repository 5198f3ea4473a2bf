#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QString>
#include <QUuid>

#include <optional>

class CfgDB;
class CfgDBCaptureUnits;
class CfgDBCoreInsertion;
class CfgDBLinkSettings;
class IPCache;
class IPGenMemories;
class IPGenProject;
class IPGenRunSynthesis;
class IPGenVhdl;
class IPGenVio;

// The insertion step that generates the debug core and synthesises it with the vendor tool. It
// owns the generation sub-steps (project, memories, transceivers, HDL configuration, optional VIO
// core, synthesis, IP cache) and runs them in its edition's order. The insertion run builds one per
// run: SetConfiguration, SetWorkFolder, DetectToolVersion, the cache lookup, then Generate.
class IPGen : public IpInsertBase
{
    Q_OBJECT

public:
    // Reads the InsertVioErrGen switch of the given DbgCfg.ini (the application folder's by
    // default).
    explicit IPGen(const QString &dbgCfgPath = QString());
    ~IPGen() override;

    virtual void SetConfiguration(CfgDB *project);
    // The Uuid of the core this generation makes, for its identification ROM and its cache entry.
    // The project keeps its own until the run has made the core; without this call the core
    // carries the project's.
    void SetCoreUuid(const QUuid &uuid);
    void SetWorkFolder(const QString &folder);
    // The tool's edition and version text; 0 or the version read's failure. Also gives the cache
    // its folder and the digest of the core sources this edition's template archive holds.
    virtual quint32 DetectToolVersion(QString &edition, QString &version) = 0;
    // Runs the sub-steps; with cacheHit the memories and the synthesis are skipped and nothing is
    // stored. 0 (also when cancelled) or the first failure's code.
    virtual quint32 Generate(bool cacheHit) = 0;
    virtual void SetCancelled(bool cancelled) = 0;

    IPCache *Cache() const { return m_cache; }
    bool ExportedToCache() const { return m_exportedToCache; }
    bool InsertVio() const { return m_insertVio; }
    // The digest of what shapes the generated core besides its configuration and its template
    // sources: the InsertVioErrGen switch (the VIO error generator added to the core) and the
    // core's sources as the configuration fills the archive's templates, which hold every value
    // written into the core (the receive lane's place among the upstream lanes, say, which the
    // configuration's comparison leaves out). A cached core is reused only by a run of the same;
    // empty when the sources cannot be made.
    QString CoreParameters(const QString &archive) const;
    QString DbgCfgPath() const { return m_dbgCfgPath; }

protected:
    // After the tool version is known: the cache's folder for it, and the core's sources made for
    // it (the files kept depend on the edition) keyed by the template archive's digest and by
    // CoreParameters.
    void KeyCache(const QString &edition, const QString &version, const char *archive);
    // Logs a code's text with its message id, level Error, with a message box.
    void LogFailure(quint32 code);
    // The sub-steps both editions run alike: the memories and the synthesis (skipped on a cache
    // hit, "Skipped : used cache" on their rows) and the store into the IP cache.
    quint32 DoMemories(bool cacheHit);
    quint32 DoSynthesis(bool cacheHit);
    quint32 DoExportToCache(bool cacheHit);

    CfgDBCoreInsertion *m_coreInsertion = nullptr;
    CfgDBLinkSettings *m_linkSettings = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    IPGenVhdl *m_hdl = nullptr;
    IPGenProject *m_project = nullptr;
    IPGenMemories *m_memories = nullptr;
    IPGenVio *m_vio = nullptr;
    IPGenRunSynthesis *m_synthesis = nullptr;
    IPCache *m_cache = nullptr;
    std::optional<QUuid> m_coreUuid;
    bool m_insertVio = false;
    bool m_exportedToCache = false;
    QString m_dbgCfgPath;
};
