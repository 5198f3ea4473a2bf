/*
 * Holds what the editions' generations share: ownership of the sub-steps, handing configuration,
 * Uuid and work folder on to them, the cache key, and the memory, synthesis and store steps. The
 * base class makes no sub-step itself; a derived class creates them, then calls SetConfiguration
 * here, which passes the project to those that exist. KeyCache must have run before the cache can
 * tell one core from another.
 */
#include "insertion/generation/IPGen.h"

#include "coregen/IPGenVhdl.h"
#include "foundation/app/DbgCfgIni.h"
#include "foundation/messages/ReturnMessages.h"
#include "insertion/base/InsertionStepIds.h"
#include "insertion/cache/IPCache.h"
#include "insertion/generation/IPGenProject.h"
#include "insertion/generation/IPGenVio.h"
#include "insertion/memories/IPGenMemories.h"
#include "insertion/synthesis/IPGenRunSynthesis.h"
#include "project/CfgDB.h"

#include <QCryptographicHash>

IPGen::IPGen(const QString &dbgCfgPath) : m_dbgCfgPath(dbgCfgPath.isEmpty() ? DbgCfgIni::DefaultPath() : dbgCfgPath)
{
    // A switch with no value in the file counts as off.
    m_insertVio = DbgCfgIni(m_dbgCfgPath).Switch(QStringLiteral("InsertVioErrGen"), DbgCfgIni::KeyMatch::Containment).value_or(false);
}

IPGen::~IPGen()
{
    // Steps that were never made are null, and deleting null does nothing. A derived class that
    // deletes one itself must also null the pointer, or it is freed a second time here.
    delete m_hdl;
    delete m_project;
    delete m_memories;
    delete m_vio;
    delete m_synthesis;
    delete m_cache;
}

QString IPGen::CoreParameters(const QString &archive) const
{
    // Every value the configuration writes into the core is in its sources: the key takes them
    // whole rather than a list of values that a new one could be missing from.
    const QString sources = m_hdl ? m_hdl->SourcesDigest(archive) : QString();
    // Hashing an empty digest would still give a normal-looking key, the same for each failure, so
    // the failure is passed on as an empty string instead.
    if (sources.isEmpty())
        return QString();
    // With the switch on, the hashed text is "InsertVioErrGen=true", a newline, then "sources="
    // and the digest; the result is 64 hex digits.
    const QByteArray key = QByteArrayLiteral("InsertVioErrGen=") + (m_insertVio ? "true" : "false") +
                           QByteArrayLiteral("\nsources=") + sources.toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex());
}

void IPGen::KeyCache(const QString &edition, const QString &version, const char *archive)
{
    m_cache->SetCacheFolder(edition, version);
    // The HDL step needs the version before CoreParameters asks it for the filled sources, or the
    // key would describe another edition's files.
    m_hdl->SetToolVersion(edition, version);
    const QString templates = QString::fromLatin1(archive);
    m_cache->SetCoreSources(m_hdl->TemplateDigest(templates));
    m_cache->SetCoreParameters(CoreParameters(templates));
}

void IPGen::SetConfiguration(CfgDB *project)
{
    m_coreInsertion = project->CoreInsertion();
    m_linkSettings = m_coreInsertion->LinkSettings();
    m_captureUnits = m_coreInsertion->CaptureUnits();
    if (m_hdl)
        m_hdl->SetConfiguration(project);
    // The memories are handed the cache pointer here, so a derived class makes its cache before
    // calling this.
    if (m_memories)
        m_memories->SetConfiguration(project, m_cache);
    if (m_cache)
        m_cache->SetConfiguration(project->ProbesDictionary(), m_coreInsertion);
    // The steps may be new objects that never saw a Uuid set earlier. Giving it again after the
    // project makes the order of SetCoreUuid and SetConfiguration irrelevant.
    if (m_coreUuid)
        SetCoreUuid(*m_coreUuid);
}

void IPGen::SetCoreUuid(const QUuid &uuid)
{
    m_coreUuid = uuid;
    if (m_memories)
        m_memories->SetCoreUuid(uuid);
    if (m_cache)
        m_cache->SetCoreUuid(uuid);
}

void IPGen::SetWorkFolder(const QString &folder)
{
    SetFolder(folder);
    if (m_cache)
        m_cache->SetWorkFolder(folder);
}

void IPGen::LogFailure(quint32 code)
{
    EmitLog(ReturnMessages::instance()->GetMessageWithId(code), 2, true);
}

quint32 IPGen::DoMemories(bool cacheHit)
{
    if (cacheHit) {
        SkipUsedCache(uint(MemoriesStepId.load()));
        return 0;
    }
    EmitLog(QStringLiteral("Generating memories..."), 0);
    m_memories->SetOutputFolder(Folder());
    return m_memories->Run();
}

quint32 IPGen::DoSynthesis(bool cacheHit)
{
    if (cacheHit) {
        SkipUsedCache(uint(SynthesisStepId.load()));
        return 0;
    }
    EmitLog(QStringLiteral("Synthesising debug core..."), 0);
    return m_synthesis->Run(Folder());
}

quint32 IPGen::DoExportToCache(bool cacheHit)
{
    if (cacheHit)
        return 0;
    EmitLog(QStringLiteral("Exporting IP to cache..."), 0);
    const quint32 code = m_cache->Store();
    // Set only by a store that returned 0; a cache hit returns above and leaves the flag as it
    // was.
    m_exportedToCache = code == 0;
    return code;
}
