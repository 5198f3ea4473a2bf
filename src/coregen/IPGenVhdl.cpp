#include "coregen/IPGenVhdl.h"

#include "foundation/DbgCfgIni.h"
#include "foundation/ReturnMessages.h"
#include "foundation/ZipDirectory.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDB.h"

#include <QDir>
#include <QFile>

// The template archives are resources of a library of their own, built from resources/hdl.
static void InitArchiveResources()
{
    Q_INIT_RESOURCE(hdl_archives);
}

namespace {

// The entry's path below the source folder, or an empty text when it would lead out of it.
QString SafeEntryPath(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(name))
        return {};
    const QString cleaned = QDir::cleanPath(name);
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String("..")
        || cleaned.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(cleaned))
        return {};
    return cleaned;
}

} // namespace

IPGenVhdl::IPGenVhdl() : IPGenVhdl(DbgCfgIni::DefaultPath()) {}

IPGenVhdl::IPGenVhdl(const QString &dbgCfgPath) : m_dbgCfgPath(dbgCfgPath)
{
    InitArchiveResources();
    m_errorGenerator = DbgCfgIni(m_dbgCfgPath).Switch(QStringLiteral("InsertVioErrGen"), DbgCfgIni::KeyMatch::Containment)
                           .value_or(false);
}

void IPGenVhdl::SetConfiguration(CfgDB *project)
{
    m_device = project->System()->Device();
    m_coreInsertion = project->CoreInsertion();
    m_captureUnits = m_coreInsertion->CaptureUnits();
    m_designDebugging = project->DesignDebugging();
}

void IPGenVhdl::SetToolVersion(const QString &edition, const QString &version)
{
    Q_UNUSED(edition)
    m_toolVersion = version;
    QString reduced = version;
    const int cut = reduced.lastIndexOf(QLatin1Char('_'));
    if (cut >= 0)
        reduced.truncate(cut);
    reduced.remove(QStringLiteral("ir"));
    m_templateVersion = reduced;
}

void IPGenVhdl::SetOutputFolder(const QString &folder)
{
    m_sourceFolder = QStringLiteral("%1/src").arg(folder);
}

quint32 IPGenVhdl::FillTransceiverTemplates(QByteArray &wrapper)
{
    Q_UNUSED(wrapper)
    return 0;
}

quint32 IPGenVhdl::WriteStartupClock()
{
    return 0;
}

quint32 IPGenVhdl::LogError(quint32 code)
{
    EmitLog(ReturnMessages::instance()->GetMessageWithId(code), 2, false);
    return code;
}

QString IPGenVhdl::ArchivePath(const QString &archive)
{
    QString path = archive;
    const QList<QStringList> lines =
        DbgCfgIni(m_dbgCfgPath).MatchingLines(QStringLiteral("ZipFileName"), DbgCfgIni::KeyMatch::FirstWord);
    for (const QStringList &words : lines) {
        if (words.size() != 3 || words.at(2).isEmpty())
            continue;
        path = words.at(2).trimmed();
        emit SetStatusMessage(uint(ConfigureCoreStepId.load()), QStringLiteral("Used local zip file : %1").arg(path));
    }
    return path;
}

quint32 IPGenVhdl::ExtractTemplates(const QString &archive)
{
    const QString path = ArchivePath(archive);
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly) || input.size() > MaxArchiveBytes)
        return LogError(ExtractFailed);
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return LogError(ExtractFailed);

    // Every entry is checked before anything is written: an archive with one entry that leads out
    // of the source folder, a link, an oversized or damaged entry writes nothing. The names are the
    // stored ones, so "../x" is seen as such.
    ZipDirectory directory;
    if (!directory.Read(bytes, {MaxEntries, MaxEntryBytes, MaxArchiveBytes, 20}) || directory.Entries().isEmpty())
        return LogError(ExtractFailed);
    QStringList folders;
    QList<QPair<QString, const QByteArray *>> files; // path below the source folder, data
    for (const ZipDirectory::Entry &entry : directory.Entries()) {
        const QString below = SafeEntryPath(entry.name);
        if (below.isEmpty() || entry.link)
            return LogError(ExtractFailed);
        if (entry.directory)
            folders.append(below);
        else
            files.append({below, &entry.data});
    }

    QDir root(m_sourceFolder);
    if (!root.mkpath(QStringLiteral(".")))
        return LogError(ExtractFailed);
    for (const QString &folder : folders) {
        if (!root.mkpath(folder))
            return LogError(ExtractFailed);
    }
    for (const auto &file : files) {
        const QString target = root.filePath(file.first);
        if (!root.mkpath(QFileInfo(file.first).path()))
            return LogError(ExtractFailed);
        const QByteArray &data = *file.second;
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size()) {
            out.close();
            return LogError(ExtractFailed);
        }
        out.close();
        if (out.error() != QFileDevice::NoError)
            return LogError(ExtractFailed);
    }
    return 0;
}

void IPGenVhdl::ReplacePlaceholder(QByteArray &text, const QByteArray &tag, const QByteArray &value)
{
    text.replace(tag, value);
}

QString IPGenVhdl::PadPortName(QString name, int width, int indent)
{
    while (name.size() < width)
        name.append(QLatin1Char(' '));
    return QString(qMax(0, indent), QLatin1Char(' ')) + name;
}

void IPGenVhdl::RemoveTrailingNewline(QString &text)
{
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
}
