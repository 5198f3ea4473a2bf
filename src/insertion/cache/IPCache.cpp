/*
 * Keeps finished netlists in folders by tool edition, tool version and part, and finds them again
 * for a run that would make the same. SetConfiguration and SetCacheFolder supply what PreparePaths
 * needs to derive the folder members that lookups and stores share. A core lookup compares an
 * entry's configuration file with this run's configuration; core and memory lookups also compare
 * the sources and parameters in the item's information file. Store writes the memory netlists, the
 * core netlist and last the configuration.
 */
#include "insertion/cache/IPCache.h"

#include "foundation/app/ProductInfo.h"
#include "foundation/files/WholeFile.h"
#include "foundation/files/XmlInputGuard.h"
#include "foundation/messages/ReturnMessages.h"
#include "insertion/base/CopyToNewFile.h"
#include "insertion/base/IPCacheBounds.h"
#include "insertion/base/IPCacheFileInfo.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBProbesDictionary.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr quint32 FileAccessFailed = 0x80030604;
constexpr quint32 ConfigurationWriteFailed = 0x80030603;

// mkpath makes missing parents too and counts an existing folder as success, so repeated calls do
// no harm.
void EnsureFolder(const QString &path)
{
    QDir().mkpath(path);
}

// A name that makes exactly one folder below its parent: not empty, not "." or "..", no separator
// and no control character.
bool IsOneFolderName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString OutsideLine(const QString &item)
{
    return QStringLiteral("The cached %1 leads outside the IP cache folder; it is not reused.").arg(item);
}

QString UnreadableLine(const QString &item, const QString &file, const QString &error)
{
    return QStringLiteral("The cached %1 has %2 that cannot be read (%3); it is not reused.").arg(item, file, error);
}

} // namespace

IPCache::IPCache() = default;
IPCache::~IPCache() = default;

// Lookups and stores read the part, the Uuid and the capture units through these pointers, so they
// see the configuration as it is at that time.
void IPCache::SetConfiguration(CfgDBProbesDictionary *probesDictionary, CfgDBCoreInsertion *coreInsertion)
{
    m_probesDictionary = probesDictionary;
    m_coreInsertion = coreInsertion;
}

QString IPCache::EditionRoot(const QString &edition)
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ipcache/") + edition;
}

void IPCache::SetCacheFolder(const QString &edition, const QString &version)
{
    // Both come from the vendor tool's output: each must stay one folder below the cache root.
    if (!IsOneFolderName(edition) || !IsOneFolderName(version)) {
        // Clearing both drops the folder of an earlier call. PreparePaths then returns -1, so
        // lookups come back empty and StoreEntryFiles ends with FileAccessFailed.
        m_rootFolder.clear();
        m_cacheFolder.clear();
        emit Log(QStringLiteral("The IP cache is not used: tool edition \"%1\" and version \"%2\" do not name a "
                                "cache folder.")
                     .arg(edition, version),
                 1, false);
        return;
    }
    m_rootFolder = EditionRoot(edition);
    m_cacheFolder = m_rootFolder + '/' + version;
    EnsureFolder(m_cacheFolder);
}

bool IPCache::LeadsOutside(const QString &path) const
{
    // The cache as it resolves: a user may keep it, or this tool version of it, on another disk.
    // Without a root everything leads outside.
    return IPCacheBounds(m_rootFolder, {m_cacheFolder}).LeadsOutside(path);
}

// Derives every folder from the cache folder, the part, the program version and the core's Uuid.
// With create it also makes the part, version and entry folders. For cache folder C, part P and,
// say, version 1.2.3, the entry folder is C/P/ip_1.2.3/ followed by the Uuid.
int IPCache::PreparePaths(bool create)
{
    const auto folder = [create](const QString &path) {
        if (create)
            EnsureFolder(path);
        return path;
    };
    const QString part = m_coreInsertion ? m_coreInsertion->LinkSettings()->Fpga()->Part() : QString();
    // Without a cache folder, or with a part that is no single folder name, there is no entry:
    // nothing is looked up and nothing is stored outside the cache root.
    if (m_cacheFolder.isEmpty() || !IsOneFolderName(part)) {
        // All six are cleared, so that no path of an earlier part or cache folder can be used
        // after the failure.
        m_partFolder.clear();
        m_ipFolder.clear();
        m_entryFolder.clear();
        m_captureMemoryFolder.clear();
        m_pointerFifoFolder.clear();
        m_rxMsgRamFolder.clear();
        return -1;
    }
    m_partFolder = folder(m_cacheFolder + '/' + part);
    m_ipFolder = folder(m_partFolder + QStringLiteral("/ip_") +
                        QStringLiteral("%1.%2.%3")
                            .arg(ProductInfo::VersionMajor)
                            .arg(ProductInfo::VersionMinor)
                            .arg(ProductInfo::VersionPatch));
    QString uuid;
    // A Uuid set in m_coreUuid goes before the configuration's own. WriteConfiguration makes the
    // same choice, so the folder name and the Uuid in the file agree.
    if (m_coreUuid)
        uuid = m_coreUuid->toString();
    else if (m_coreInsertion)
        uuid = m_coreInsertion->Uuid().toString();
    // QUuid's text form is enclosed in braces; the folder name goes without them.
    uuid.remove('{').remove('}');
    m_entryFolder = folder(m_ipFolder + '/' + uuid);
    // The memory folders are those the cache manager lists; nothing is created for them here.
    m_captureMemoryFolder = m_partFolder + QStringLiteral("/rams/local");
    m_pointerFifoFolder = m_partFolder + QStringLiteral("/rams/ptr");
    m_rxMsgRamFolder = m_partFolder + QStringLiteral("/rams/sfp");
    return 0;
}

QString IPCache::ConfigurationPath() const
{
    return m_entryFolder + QStringLiteral("/vdr_top.xml");
}

// The order of the condition matters: the first PreparePaths only works out the names, the bounds
// are then tested, and only the last call creates folders. Each later step runs only if the one
// before it succeeded.
quint32 IPCache::StoreEntryFiles()
{
    // Nothing is created or written where a link in the cache leads out of it.
    if (PreparePaths(false) != 0 || LeadsOutside(m_entryFolder) || LeadsOutside(m_captureMemoryFolder) ||
        LeadsOutside(m_pointerFifoFolder) || LeadsOutside(m_rxMsgRamFolder) || PreparePaths(true) != 0) {
        EmitFailure(FileAccessFailed);
        return FileAccessFailed;
    }
    const quint32 code = StoreMemoryNetlists();
    if (code != 0)
        return code;
    return StoreCoreNetlist();
}

quint32 IPCache::Store()
{
    const quint32 code = StoreEntryFiles();
    if (code != 0)
        return code;
    // Written last because a core lookup takes an entry only when its configuration reads back and
    // matches. A store that fails earlier leaves a new entry without this file, which the lookup
    // passes over.
    return WriteConfiguration(ConfigurationPath());
}

QString IPCache::CachedCoreNetlist()
{
    // Called without create, so that a lookup leaves no empty folders behind.
    if (PreparePaths(false) != 0)
        return QString();
    return FindCoreNetlist();
}

// A netlist that is found is returned only when NotReusedLine has no objection. Otherwise its line
// is logged, as type 1 for a damaged item and type 0 for one made differently, and the result is
// empty as if nothing had been found.
QString IPCache::CachedMemoryNetlist(const QString &name, int kind, const QString &parameters)
{
    if (PreparePaths(false) != 0)
        return QString();
    QString folder;
    switch (kind) {
    case CaptureMemory: folder = m_captureMemoryFolder; break;
    case PointerFifo: folder = m_pointerFifoFolder; break;
    case RxMsgRam: folder = m_rxMsgRamFolder; break;
    default: break;
    }
    const QString path = FindMemoryNetlist(name, folder);
    if (path.isEmpty())
        return path;
    bool damaged = false;
    const QString line = NotReusedLine(path, QStringLiteral("%1 RAM").arg(name), parameters, &damaged);
    if (line.isEmpty())
        return path;
    emit Log(line, damaged ? 1 : 0, false);
    return QString();
}

// Compares whole names with letter case, even on a file system that ignores it: name ram with
// extension edn finds ram.edn but not RAM.edn. Hidden files count too.
QString IPCache::FindFileInFolder(const QString &name, const QString &folder, const QString &extension)
{
    if (folder.isEmpty())
        return QString();
    const QString target = name + '.' + extension;
    const QDir dir(folder);
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (file == target)
            return dir.filePath(file);
    }
    return QString();
}

// Tests each entry in turn: its bounds, the presence of the netlist, the configuration, then the
// information file. The first entry to pass all of them is returned; the listing is unsorted, so
// nothing fixes which one wins when several would pass.
QString IPCache::FindCoreNetlistFile(const QString &extension)
{
    const QString target = QStringLiteral("vdr_top.") + extension;
    // An empty path would make QDir stand for the current folder, and its subfolders would be
    // taken for cache entries.
    if (m_ipFolder.isEmpty())
        return QString();
    const QDir ip(m_ipFolder);
    // An entry damaged in itself is logged as it is met; of the entries of this configuration made
    // otherwise than this run would, the first is named when none is taken.
    QString notReused;
    for (const QString &entry : ip.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        const QString item = QStringLiteral("VELDRIX IP {%1}").arg(entry);
        const QDir dir(ip.filePath(entry));
        if (LeadsOutside(dir.path())) {
            emit Log(OutsideLine(item), 1, false);
            continue;
        }
        // Checked before the configuration is parsed, so an entry without this kind of netlist
        // costs no XML reading and logs nothing.
        if (!dir.entryList(QDir::Files, QDir::Unsorted).contains(target))
            continue;
        const QString configuration = dir.filePath(QStringLiteral("vdr_top.xml"));
        if (LeadsOutside(configuration)) {
            emit Log(OutsideLine(item), 1, false);
            continue;
        }
        QString error;
        if (!MatchesConfiguration(configuration, &error)) {
            // The error stays empty when the file cannot be opened, when its link settings do not
            // read back or when it describes another core. Such entries are skipped without a
            // line.
            if (!error.isEmpty())
                emit Log(UnreadableLine(item, QStringLiteral("a configuration file"), error), 1, false);
            continue;
        }
        const QString path = m_ipFolder + '/' + entry + '/' + target;
        bool damaged = false;
        const QString line = NotReusedLine(path, item, m_coreParameters, &damaged);
        if (line.isEmpty())
            return path;
        if (damaged)
            emit Log(line, 1, false);
        else if (notReused.isEmpty())
            notReused = line;
    }
    if (!notReused.isEmpty())
        emit Log(notReused, 0, false);
    return QString();
}

// An empty result means that the item may be reused; otherwise it is the line to log. The flag
// starts as true for the bounds and reading tests and turns false before the comparisons, so it
// tells a damaged item from one that is merely made differently.
QString IPCache::NotReusedLine(const QString &itemPath, const QString &item, const QString &parameters,
                               bool *damaged) const
{
    *damaged = true;
    const QString infoPath = IPCacheFileInfo::InfoFilePath(itemPath);
    if (LeadsOutside(itemPath) || LeadsOutside(infoPath))
        return OutsideLine(item);
    IPCacheFileInfo info;
    QString error;
    // A failed read that gives no error text does not count as damage; the comparisons below then
    // decide.
    if (info.Read(infoPath, &error) != 0 && !error.isEmpty())
        return UnreadableLine(item, QStringLiteral("an information file"), error);
    *damaged = false;
    // Without the digest of its own templates the program cannot tell what made the item.
    if (m_coreSources.isEmpty())
        return QStringLiteral("The core template archive of this program cannot be read; the cached %1 is not reused.")
            .arg(item);
    if (info.Sources() != m_coreSources)
        return QStringLiteral("The cached %1 was made from other core sources than this program's; it is not reused.")
            .arg(item);
    // Empty parameters for this run never match, not even an item whose recorded parameters are
    // empty as well.
    if (parameters.isEmpty() || info.Parameters() != parameters)
        return QStringLiteral("The cached %1 was made with other parameters than this run's; it is not reused.")
            .arg(item);
    return QString();
}

// Only whether the line is empty matters here, so the item needs no name and nothing is logged.
bool IPCache::MadeLikeThisRun(const QString &netlist, const QString &parameters) const
{
    bool damaged = false;
    return NotReusedLine(netlist, QString(), parameters, &damaged).isEmpty();
}

// Tests only that the file exists. Bounds, sources and parameters are left to NotReusedLine.
bool IPCache::MemoryNetlistExists(const QString &name, const QString &folder)
{
    return QFile::exists(QStringLiteral("%1/%2.edn").arg(folder, name));
}

// Both targets are cleared only once the XML has parsed, so a file that cannot be opened or parsed
// leaves them untouched. Link settings that fail to read return later, with the targets already
// partly filled; their content counts only when the result is 0.
quint32 IPCache::ReadConfiguration(const QString &xmlPath, CfgDBProbesDictionary *dictionary,
                                   CfgDBCoreInsertion *coreInsertion, QString *error)
{
    QFile file(xmlPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return FileAccessFailed;
    QDomDocument document;
    if (!XmlInputGuard::SetContent(&document, &file, {MaxConfigurationBytes}, error))
        return FileAccessFailed;

    // The root's tag is not compared, and elements with other names below it are skipped. A part
    // the file lacks stays as Clear or Reset left it.
    const QDomElement root = document.firstChildElement();
    dictionary->Clear();
    coreInsertion->Reset();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("ProbesDictionary")) {
            dictionary->ReadXml(e);
        } else if (e.tagName() == QLatin1String("CoreInsertion")) {
            if (e.hasAttribute(QStringLiteral("Uuid")))
                coreInsertion->SetUuid(QUuid(e.attribute(QStringLiteral("Uuid"))));
            for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                if (c.tagName() == QLatin1String("LinkSettings")) {
                    // Link settings that do not read back cannot describe the cached core.
                    if (coreInsertion->LinkSettings()->ReadXml(c) != 0)
                        return FileAccessFailed;
                } else if (c.tagName() == QLatin1String("CaptureUnits")) {
                    coreInsertion->CaptureUnits()->ReadXml(c);
                }
            }
        }
    }
    return 0;
}

quint32 IPCache::WriteConfiguration(const QString &xmlPath)
{
    // The file names only the probes the capture units use; the project's dictionary is not
    // touched, so probes the user collected but has not placed stay in the project.
    CfgDBProbesDictionary used;
    // Works on a copy, since KeepOnly below removes entries. With probes 1, 2 and 3 collected and
    // capture units using 1 and 3, the file names 1 and 3. Without a project dictionary the copy
    // starts empty.
    if (m_probesDictionary)
        used = *m_probesDictionary;
    QList<int> ids;
    m_coreInsertion->CaptureUnits()->CollectProbeIds(&ids);
    used.KeepOnly(ids);

    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("IpCfg"));
    document.appendChild(root);
    used.WriteXml(document, root);
    QDomElement core = document.createElement(QStringLiteral("CoreInsertion"));
    core.setAttribute(QStringLiteral("Uuid"), m_coreUuid.value_or(m_coreInsertion->Uuid()).toString());
    m_coreInsertion->LinkSettings()->WriteXml(document, core);
    m_coreInsertion->CaptureUnits()->WriteXml(document, core);
    root.appendChild(core);

    // Written under a temporary name and renamed once synced: a lookup never sees a half-written
    // file.
    QString why;
    if (!WholeFile::Save(xmlPath, document.toByteArray(1), &why)) {
        EmitFailure(ConfigurationWriteFailed, QStringLiteral("Cannot write %1: %2.").arg(xmlPath, why));
        return ConfigurationWriteFailed;
    }
    return 0;
}

// Reads into local objects, so comparing never alters this run's configuration. The dictionary is
// declared first and is thus destroyed after the core insertion that was given its address.
bool IPCache::MatchesConfiguration(const QString &xmlPath, QString *error) const
{
    if (!m_coreInsertion)
        return false;
    CfgDBProbesDictionary dictionary;
    CfgDBCoreInsertion coreInsertion;
    coreInsertion.SetProbesDictionary(&dictionary);
    if (ReadConfiguration(xmlPath, &dictionary, &coreInsertion, error) != 0)
        return false;
    return m_coreInsertion->IsIpEquivalent(coreInsertion);
}

// Logs the message that belongs to the code, followed by a blank and the reason when there is one,
// as type 1 and without a message box.
void IPCache::EmitFailure(quint32 code, const QString &reason)
{
    const QString text = ReturnMessages::instance()->GetMessage(code);
    emit Log(reason.isEmpty() ? text : text + QLatin1Char(' ') + reason, 1, false);
}

// The caller chooses the failure code, which is both logged and returned, so it can pass the
// result on without logging again.
quint32 IPCache::CopyFile(const QString &source, const QString &target, quint32 failure)
{
    QString why;
    if (CopyToNewFile(source, target, &why))
        return 0;
    EmitFailure(failure, QStringLiteral("Cannot copy %1 to %2: %3.").arg(source, target, why));
    return failure;
}
