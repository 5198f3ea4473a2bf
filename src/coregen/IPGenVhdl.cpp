/*
 * Turns the bound project settings into the debug core's VHDL by unpacking a zip of templates into
 * a source folder and replacing the tags in them. SetConfiguration and SetOutputFolder have to
 * come first, then ExtractTemplates, then the writers, which a derived class calls from
 * MakeSources. A writer takes its template out of the folder and puts the finished source there,
 * so one extraction serves one pass of the writers. The port, port-map and connection builders
 * walk the same capture units under the same conditions, which keeps their names in step.
 * SourcesDigest repeats the extraction and the writing in a scratch folder by redirecting the
 * shared m_sourceFolder. Failures travel up as non-zero codes.
 */
#include "coregen/IPGenVhdl.h"

#include "capture/layout/CaptureConfigLayout.h"
#include "capture/layout/CaptureUnitWidths.h"

#include "foundation/app/DbgCfgIni.h"
#include "foundation/files/WholeFile.h"
#include "foundation/messages/ReturnMessages.h"
#include "foundation/files/WorkFolder.h"
#include "foundation/files/ZipDirectory.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBRunInsertion.h"
#include "project/CfgDBUpstream.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalBlocker>

#include <functional>

// The template archives are resources of a library of their own, built from resources/hdl.
static void InitArchiveResources()
{
    // Qt requires this macro to be used outside any namespace, so the function stays at global
    // scope, ahead of the unnamed namespace below. Without the call, resources linked in from a
    // static library are not registered and the ":/" archive paths do not open.
    Q_INIT_RESOURCE(hdl_archives);
}

namespace {

// The entry's path below the source folder, or an empty text when it would lead out of it.
QString SafeEntryPath(const QString &name)
{
    // A backslash separates folders on Windows but is an ordinary character elsewhere, so a name
    // holding one is refused instead of meaning different paths on different platforms.
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || QDir::isAbsolutePath(name))
        return {};
    // Cleaning resolves inner ".." parts before the test: "a/../b.vhd" becomes "b.vhd" and is
    // accepted, while "a/../../b.vhd" becomes "../b.vhd" and is refused. A name that cleans to "."
    // is the source folder itself and is refused too.
    const QString cleaned = QDir::cleanPath(name);
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String("..")
        || cleaned.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(cleaned))
        return {};
    return cleaned;
}

// Adds the field framed by its length, so that no two lists of fields run into one text.
void AddFramed(QCryptographicHash &hash, const QByteArray &field)
{
    // Without the length, the fields "ab", "c" and "a", "bc" would hash alike. The size is widened
    // to 64 bits and written lowest byte first, so the digest does not depend on the machine: a
    // size of 258 gives the bytes 2, 1 and six zeros.
    const quint64 size = quint64(field.size());
    char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = char(size >> (8 * i));
    hash.addData(length, 8);
    hash.addData(field);
}

} // namespace

IPGenVhdl::IPGenVhdl() : IPGenVhdl(DbgCfgIni::DefaultPath()) {}

IPGenVhdl::IPGenVhdl(const QString &dbgCfgPath) : m_dbgCfgPath(dbgCfgPath)
{
    InitArchiveResources();
    // Read once, here: a later change of the ini file does not alter this switch for a living
    // object, whereas ArchivePath reads the file again on each call. A missing switch counts as
    // off.
    m_errorGenerator = DbgCfgIni(m_dbgCfgPath).Switch(QStringLiteral("InsertVioErrGen"), DbgCfgIni::KeyMatch::Containment)
                           .value_or(false);
}

// Keeps plain pointers into the project without taking ownership, so the project must outlive
// their use. The writers dereference m_coreInsertion unchecked and therefore need this call first;
// NrOfCaptureUnits and SourcesDigest do test for an unbound configuration.
void IPGenVhdl::SetConfiguration(CfgDB *project)
{
    m_system = project->System();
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
    // For example "ir2020.1_b5" is cut to "2020.1" with "ir" removed; a version without an
    // underscore is not cut and only loses its "ir".
    const int cut = reduced.lastIndexOf(QLatin1Char('_'));
    if (cut >= 0)
        reduced.truncate(cut);
    reduced.remove(QStringLiteral("ir"));
    m_templateVersion = reduced;
}

void IPGenVhdl::SetOutputFolder(const QString &folder)
{
    // Only the path is set; the folder itself is made by ExtractTemplates.
    m_sourceFolder = QStringLiteral("%1/src").arg(folder);
}

// Default for steps with nothing to add. WriteWrapper calls it after the common tags are filled
// and before the file is saved, so an override edits the text in place.
quint32 IPGenVhdl::FillTransceiverTemplates(QByteArray &wrapper)
{
    Q_UNUSED(wrapper)
    return 0;
}

quint32 IPGenVhdl::WriteStartupClock()
{
    return 0;
}

// Handing the code back lets a caller log and leave in one statement.
quint32 IPGenVhdl::LogError(quint32 code, const QString &reason)
{
    EmitLog(ReturnMessages::instance()->GetMessageWithId(code, reason), 2, false);
    return code;
}

QString IPGenVhdl::ArchivePath(const QString &archive, bool announce)
{
    QString path = archive;
    const QList<QStringList> lines =
        DbgCfgIni(m_dbgCfgPath).MatchingLines(QStringLiteral("ZipFileName"), DbgCfgIni::KeyMatch::FirstWord);
    for (const QStringList &words : lines) {
        // A line counts only with exactly three words, the third being the path. The loop does not
        // stop at a match, so with several such lines the last one wins.
        if (words.size() != 3 || words.at(2).isEmpty())
            continue;
        path = words.at(2).trimmed();
        if (announce)
            emit SetStatusMessage(uint(ConfigureCoreStepId.load()), QStringLiteral("Used local zip file : %1").arg(path));
    }
    return path;
}

bool IPGenVhdl::ReadArchive(const QString &archive, bool announce, ZipDirectory *directory)
{
    QFile input(ArchivePath(archive, announce));
    // The size is tested before reading so that an oversized archive is never loaded into memory.
    if (!input.open(QIODevice::ReadOnly) || input.size() > MaxArchiveBytes)
        return false;
    const QByteArray bytes = input.readAll();
    // readAll returns whatever it got before an error, so the error state is what tells a cut-off
    // read from a complete one.
    if (input.error() != QFileDevice::NoError)
        return false;
    // An archive without entries counts as a failure; otherwise extraction would report success
    // and the writers would fail later for want of templates.
    return directory->Read(bytes, {MaxEntries, MaxEntryBytes, MaxArchiveBytes, 20}) && !directory->Entries().isEmpty();
}

// Reads without announcing a local archive, since nothing is unpacked here; ExtractTemplates makes
// that announcement.
QString IPGenVhdl::TemplateDigest(const QString &archive)
{
    ZipDirectory directory;
    if (!ReadArchive(archive, false, &directory))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const ZipDirectory::Entry &entry : directory.Entries()) {
        AddFramed(hash, entry.name.toUtf8());
        AddFramed(hash, entry.data);
        // The link flag is tested first, so an entry marked as both link and directory counts as a
        // link. The kind is one byte for each entry and needs no length in front.
        const char kind = entry.link ? 'l' : entry.directory ? 'd' : 'f';
        hash.addData(&kind, 1);
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString IPGenVhdl::SourcesDigest(const QString &archive)
{
    if (!m_coreInsertion)
        return QString();
    // A work folder of its own: a program told to end removes it with the run's.
    WorkFolder scratch;
    if (!scratch.IsValid())
        return QString();
    // The run makes and reports the same sources again; this pass says nothing.
    const QSignalBlocker quiet(this);
    // From here to the restoring line below, m_sourceFolder points into the scratch folder,
    // because ExtractTemplates and MakeSources work on that member. There must be no return in
    // between, or the object would go on writing to a folder that is about to vanish. The member
    // itself is saved, not the folder given to SetOutputFolder, which would get "/src" appended a
    // second time.
    const QString runSources = m_sourceFolder;
    SetOutputFolder(scratch.Path());
    quint32 status = ExtractTemplates(archive);
    if (status == 0)
        status = MakeSources();
    QStringList files;
    QDirIterator it(m_sourceFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // The path is cut down to the part below the source folder, the 1 being the slash. The scratch
    // folder's own name would otherwise enter the digest and change it from one pass to the next.
    while (status == 0 && it.hasNext())
        files << it.next().mid(m_sourceFolder.size() + 1);
    // QDirIterator promises no order, so the names are sorted to give equal sources an equal
    // digest.
    files.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &name : qAsConst(files)) {
        QFile file(m_sourceFolder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            // Leaves the loop through the status instead of returning, so that the source folder
            // is still restored and the result comes out empty.
            status = ExtractFailed;
            break;
        }
        AddFramed(hash, name.toUtf8());
        AddFramed(hash, file.readAll());
    }
    m_sourceFolder = runSources;
    return status == 0 ? QString::fromLatin1(hash.result().toHex()) : QString();
}

quint32 IPGenVhdl::ExtractTemplates(const QString &archive)
{
    // Every entry is checked before anything is written: an archive with one entry that leads out
    // of the source folder, a link, an oversized or damaged entry writes nothing. The names are the
    // stored ones, so "../x" is seen as such.
    ZipDirectory directory;
    if (!ReadArchive(archive, true, &directory))
        return LogError(ExtractFailed);
    QStringList folders;
    // Holds pointers to the entry data instead of copies, which can be large. The entries must
    // therefore stay alive and unchanged until the last file is written.
    QList<QPair<QString, const QByteArray *>> files; // path below the source folder, data
    for (const ZipDirectory::Entry &entry : directory.Entries()) {
        const QString below = SafeEntryPath(entry.name);
        // An entry that cleans to the source folder itself, such as "./", has an empty path here
        // and so fails the whole archive.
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
        // Makes the parent folder even when the archive has no entry of its own for it. For a file
        // at the top the path is ".", the source folder.
        if (!root.mkpath(QFileInfo(file.first).path()))
            return LogError(ExtractFailed);
        // A new file in the run's own folder, which goes with the run: written and closed with
        // every step checked, not synced one by one.
        const QByteArray &data = *file.second;
        QFile out(target);
        // flush pushes the buffered bytes out, so that a full disk shows up here and not unnoticed
        // later. If two entries clean to the same path, truncation lets the later one replace the
        // earlier.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size() || !out.flush()) {
            // Taken before close, which resets the error text.
            const QString why = out.errorString();
            out.close();
            return LogError(ExtractFailed, QStringLiteral("Cannot write %1: %2.").arg(target, why));
        }
        out.close();
        // Closing can fail as well, so the error state is looked at once more afterwards.
        if (out.error() != QFileDevice::NoError)
            return LogError(ExtractFailed, QStringLiteral("Cannot write %1: %2.").arg(target, out.errorString()));
    }
    return 0;
}

void IPGenVhdl::ReplacePlaceholder(QByteArray &text, const QByteArray &tag, const QByteArray &value)
{
    // Replaces each occurrence of the tag. A template without the tag passes unchanged and
    // unreported, so a misspelt tag shows only in the generated VHDL.
    text.replace(tag, value);
}

QString IPGenVhdl::PadPortName(QString name, int width, int indent)
{
    // The width is a minimum and a longer name is never cut. With width 21 and indent 6, "cu0_Clk"
    // gets 14 spaces behind it and 6 in front, 27 characters in all.
    while (name.size() < width)
        name.append(QLatin1Char(' '));
    return QString(qMax(0, indent), QLatin1Char(' ')) + name;
}

void IPGenVhdl::RemoveTrailingNewline(QString &text)
{
    // Takes off one newline only, because the line of the template that holds the tag brings its
    // own line end.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
}

// ---------------------------------------------------------------------------------------------
// File writers

namespace {

// The length of the per-unit arrays in the configuration package, whatever the number of
// configured units; the places without a unit are filled with defaults.
constexpr int MaxUnits = 16;

QByteArray Dec(qint64 value)
{
    return QByteArray::number(value);
}

} // namespace

int IPGenVhdl::NrOfCaptureUnits() const
{
    return m_captureUnits != nullptr ? m_captureUnits->NrOfCaptureUnits() : 0;
}

qint64 IPGenVhdl::LineRate() const
{
    return m_coreInsertion->LinkSettings()->RefClock()->LineRate();
}

qint64 IPGenVhdl::DownstreamLineRate() const
{
    const int division = m_coreInsertion->LinkSettings()->Downstream()->LinkRateDivision();
    // A division of 0 or less leaves the rate as it is instead of dividing by zero. The quotient
    // is cut to a whole number: 10000 with a division of 3 gives 3333.
    return division > 0 ? qint64(quint64(LineRate()) / quint64(division)) : LineRate();
}

bool IPGenVhdl::IsVhdlBasicIdentifier(const QString &name)
{
    auto letter = [](QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); };
    auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (name.isEmpty() || !letter(name.at(0)))
        return false;
    for (int i = 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // An underscore needs a following character that is not another underscore: "a_1" passes,
        // "a_" and "a__b" do not. That following character is itself checked in the next round.
        if (c == QLatin1Char('_')) {
            if (i + 1 >= name.size() || name.at(i + 1) == QLatin1Char('_'))
                return false;
        } else if (!letter(c) && !digit(c)) {
            return false;
        }
    }
    return true;
}

quint32 IPGenVhdl::ReadTemplate(const QString &name, quint32 openError, QByteArray &text)
{
    QFile file(m_sourceFolder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return LogError(openError);
    text = file.readAll();
    // The error state is fetched before close, which clears it.
    const bool complete = file.error() == QFileDevice::NoError;
    file.close();
    // The template goes even when the read failed, so that no file with open tags stays among the
    // sources. A second read of the same name therefore fails until the archive is extracted
    // again.
    file.remove();
    if (!complete)
        return LogError(openError);
    return 0;
}

quint32 IPGenVhdl::WriteSource(const QString &name, const QByteArray &text, quint32 writeError)
{
    const QString path = m_sourceFolder + QLatin1Char('/') + name;
    QString why;
    if (!WholeFile::Save(path, text, &why))
        return LogError(writeError, QStringLiteral("Cannot write %1: %2.").arg(path, why));
    return 0;
}

// The last line keeps its semicolon, and VHDL allows none before the closing parenthesis of a port
// list, so another port has to follow the tag in the template.
QString IPGenVhdl::CaptureUnitPorts(int indent) const
{
    QString text;
    for (int i = 0; i < NrOfCaptureUnits(); ++i) {
        const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnit(i);
        const int t = unit->MaxTriggerWidth();
        const int d = DataOnlyBits(unit);
        text += PadPortName(QStringLiteral("cu%1_Clk").arg(i), PortColumn, indent) + QStringLiteral(": in  std_logic;\n");
        for (int j = 0; j < unit->NrOfDataGroups(); ++j) {
            text += PadPortName(QStringLiteral("cu%1_dg%2_Trig").arg(i).arg(j), PortColumn, indent)
                    + QStringLiteral(": in  std_logic_vector(%1 downto 0);\n").arg(t - 1);
            // A unit without data-only bits gets no Data port at all. With d = 12 the port becomes
            // "std_logic_vector(11 downto 0)". CaptureUnitPortMap and TopConnections test the same
            // condition; changing it in one place would leave them naming ports that are not
            // declared.
            if (d != 0)
                text += PadPortName(QStringLiteral("cu%1_dg%2_Data").arg(i).arg(j), PortColumn, indent)
                        + QStringLiteral(": in  std_logic_vector(%1 downto 0);\n").arg(d - 1);
        }
        text += PadPortName(QStringLiteral("cu%1_EventOut").arg(i), PortColumn, indent) + QStringLiteral(": out std_logic;\n");
    }
    RemoveTrailingNewline(text);
    return text;
}

QString IPGenVhdl::CaptureUnitPortMap(int indent) const
{
    QString text;
    // Formal and actual carry the same name, so this relies on the enclosing entity declaring its
    // ports through CaptureUnitPorts. The comma stays on the last line too, so the template must
    // go on with another association.
    auto line = [&](const QString &name) { text += PadPortName(name, PortColumn, indent) + QStringLiteral("=> %1,\n").arg(name); };
    for (int i = 0; i < NrOfCaptureUnits(); ++i) {
        const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnit(i);
        const int d = DataOnlyBits(unit);
        line(QStringLiteral("cu%1_Clk").arg(i));
        for (int j = 0; j < unit->NrOfDataGroups(); ++j) {
            line(QStringLiteral("cu%1_dg%2_Trig").arg(i).arg(j));
            if (d != 0)
                line(QStringLiteral("cu%1_dg%2_Data").arg(i).arg(j));
        }
        line(QStringLiteral("cu%1_EventOut").arg(i));
    }
    RemoveTrailingNewline(text);
    return text;
}

QString IPGenVhdl::TopConnections(int indent) const
{
    QString text;
    // Joins the ports, which are named one by one, to signals indexed by unit or data group: for
    // unit 0 and group 1, "cu0_Trig(1)" is driven by "cu0_dg1_Trig".
    auto line = [&](const QString &target, const QString &source) {
        text += PadPortName(target, ConnectionColumn, indent) + QStringLiteral("<= %1;\n").arg(source);
    };
    for (int i = 0; i < NrOfCaptureUnits(); ++i) {
        const CfgDBCaptureUnit *unit = m_captureUnits->CaptureUnit(i);
        const int d = DataOnlyBits(unit);
        line(QStringLiteral("cu_Clk(%1)").arg(i), QStringLiteral("cu%1_Clk").arg(i));
        for (int j = 0; j < unit->NrOfDataGroups(); ++j) {
            line(QStringLiteral("cu%1_Trig(%2)").arg(i).arg(j), QStringLiteral("cu%1_dg%2_Trig").arg(i).arg(j));
            if (d != 0)
                line(QStringLiteral("cu%1_Data(%2)").arg(i).arg(j), QStringLiteral("cu%1_dg%2_Data").arg(i).arg(j));
        }
        // The event output runs the other way, so here the port is the target and the indexed
        // signal the source.
        line(QStringLiteral("cu%1_EventOut").arg(i), QStringLiteral("cu_EventOut(%1)").arg(i));
    }
    RemoveTrailingNewline(text);
    return text;
}

namespace {

bool I2cDownstream(const CfgDBCoreInsertion *core)
{
    // Link type 0 is the I2C downstream link; FillLinkPackage and DownstreamLinkIndex treat type 1
    // as the one that receives through a transceiver.
    return core->LinkSettings()->Downstream()->LinkType() == 0;
}

} // namespace

QString IPGenVhdl::I2cPorts(int indent) const
{
    // An empty text makes the tag vanish, so without I2C the two pins do not appear in the port
    // list.
    if (!I2cDownstream(m_coreInsertion))
        return {};
    QString text = PadPortName(QStringLiteral("SCL"), PortColumn, indent) + QStringLiteral(": in   std_logic;\n")
                   + PadPortName(QStringLiteral("SDA"), PortColumn, indent) + QStringLiteral(": inout std_logic;\n");
    RemoveTrailingNewline(text);
    return text;
}

QString IPGenVhdl::I2cWrapperPortMap(int indent) const
{
    if (!I2cDownstream(m_coreInsertion))
        return {};
    QString text = PadPortName(QStringLiteral("SCL"), PortColumn, indent) + QStringLiteral("=> SCL,\n")
                   + PadPortName(QStringLiteral("SDA"), PortColumn, indent) + QStringLiteral("=> SDA,\n");
    RemoveTrailingNewline(text);
    return text;
}

QString IPGenVhdl::I2cTopPortMap(int indent) const
{
    if (I2cDownstream(m_coreInsertion))
        return I2cWrapperPortMap(indent);
    // The instance in the top has SCL and SDA whatever the link type. Without I2C there are no
    // such ports to connect, so the input is tied low and the bidirectional pin left open.
    QString text = PadPortName(QStringLiteral("SCL"), PortColumn, indent) + QStringLiteral("=> '0',\n")
                   + PadPortName(QStringLiteral("SDA"), PortColumn, indent) + QStringLiteral("=> open,\n");
    RemoveTrailingNewline(text);
    return text;
}

QString IPGenVhdl::I2cAttributes(int indent) const
{
    if (!I2cDownstream(m_coreInsertion))
        return {};
    QString text;
    // Unlike the port blocks, this one keeps its last newline, so a blank line follows it in the
    // output.
    for (const char *port : {"SCL", "SDA"})
        text += PadPortName(QStringLiteral("attribute %1 of %2").arg(QStringLiteral("buffer_type"), QLatin1String(port)),
                            AttributeColumn, indent)
                + QStringLiteral(": signal is \"none\";\n");
    return text;
}

quint32 IPGenVhdl::WriteWrapper(const QString &templateName)
{
    const QString instance = m_coreInsertion->RunInsertion()->IpInstanceName();
    // Checked before the template is read, because reading deletes it. The check also limits the
    // name to ASCII, so the Latin-1 conversion below loses nothing.
    if (!IsVhdlBasicIdentifier(instance)) {
        EmitLog(QStringLiteral("The core instance name \"%1\" is not a VHDL identifier (a letter, then letters, "
                               "digits and single underscores, not ending in an underscore).")
                    .arg(instance),
                2, false);
        return LogError(TopWriteFailed);
    }
    QByteArray text;
    if (const quint32 status = ReadTemplate(templateName, TopOpenFailed, text))
        return status;
    const CfgDBLinkSettings *link = m_coreInsertion->LinkSettings();
    const QString entity = QStringLiteral("%1_wrapper").arg(instance);
    ReplacePlaceholder(text, "<FullDuplex>", link->Connector()->Type() == 1 ? "1" : "0");
    ReplacePlaceholder(text, "<NrLinks>", Dec(link->Upstream()->NrOfEnabledMGTs()));
    ReplacePlaceholder(text, "<EntityName>", entity.toLatin1());
    // The entity and the component get the same port block, differing only in indentation, so
    // their names and widths cannot drift apart.
    ReplacePlaceholder(text, "<TriggerAndDataEntity>", CaptureUnitPorts(6).toLatin1());
    ReplacePlaceholder(text, "<I2cEntity>", I2cPorts(6).toLatin1());
    ReplacePlaceholder(text, "<TriggerAndDataComponent>", CaptureUnitPorts(9).toLatin1());
    ReplacePlaceholder(text, "<I2cComponent>", I2cPorts(9).toLatin1());
    ReplacePlaceholder(text, "<TriggerAndDataInstance>", CaptureUnitPortMap(9).toLatin1());
    ReplacePlaceholder(text, "<I2cInstance>", I2cWrapperPortMap(9).toLatin1());
    ReplacePlaceholder(text, "<BufferAttributes>", WrapperAttributes(3).toLatin1());
    // A failure here does not stop the writing: the wrapper is still saved, and the status is
    // returned afterwards unless the save fails as well, whose code then takes precedence.
    const quint32 status = FillTransceiverTemplates(text);
    if (const quint32 written = WriteSource(entity + QStringLiteral(".vhd"), text, TopWriteFailed))
        return written;
    return status;
}

quint32 IPGenVhdl::WriteTop(const QString &templateName)
{
    QByteArray text;
    if (const quint32 status = ReadTemplate(templateName, TopOpenFailed, text))
        return status;
    ReplacePlaceholder(text, "<WithDiagnostic>", "0");
    ReplacePlaceholder(text, "<WithErrorGenerator>", m_errorGenerator ? "1" : "0");
    // The same generators as in WriteWrapper supply these ports, so a change to them reaches both
    // files.
    ReplacePlaceholder(text, "<TriggerAndDataEntity>", CaptureUnitPorts(6).toLatin1());
    ReplacePlaceholder(text, "<I2cEntity>", I2cPorts(6).toLatin1());
    ReplacePlaceholder(text, "<TriggerAndDataAttributes>", WrapperAttributes(3).toLatin1());
    ReplacePlaceholder(text, "<I2cAttributes>", I2cAttributes(3).toLatin1());
    ReplacePlaceholder(text, "<Connections>", TopConnections(3).toLatin1());
    ReplacePlaceholder(text, "<I2cInstance>", I2cTopPortMap(9).toLatin1());
    return WriteSource(QStringLiteral("vdr_top.vhd"), text, TopWriteFailed);
}

quint32 IPGenVhdl::FillLinkPackage(QByteArray &package)
{
    const CfgDBLinkSettings *link = m_coreInsertion->LinkSettings();
    const CfgDBUpstream *up = link->Upstream();
    ReplacePlaceholder(package, "<RefClkShared>", "0");
    ReplacePlaceholder(package, "<LinkWidth>", Dec(up->NrOfEnabledMGTs()));
    ReplacePlaceholder(package, "<GtDataWidth>", Dec(up->GtDataWidthForLineRate(LineRate())));
    // Uses the downstream rate, so the receive width can differ from the transmit width above;
    // with a link rate division of 0 or 1 both look up the same rate.
    ReplacePlaceholder(package, "<GtRxDataWidth>", Dec(up->GtDataWidthForLineRate(DownstreamLineRate())));
    ReplacePlaceholder(package, "<FullDuplex>", link->Downstream()->LinkType() == 1 ? "1" : "0");
    return 0;
}

quint32 IPGenVhdl::WriteConfigurationPackage()
{
    QByteArray text;
    if (const quint32 status = ReadTemplate(QStringLiteral("vdr_cfg_pkg_x.vhd"), PackageOpenFailed, text))
        return status;
    quint32 status = FillLinkPackage(text);
    const int n = NrOfCaptureUnits();
    if (status == 0) {
        // Bit i stands for unit i: three units give (1 << 3) - 1 = 7, written as x"0007". Shifting
        // a 32-bit value by 32 or more is undefined, hence the separate case.
        const quint32 mask = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
        ReplacePlaceholder(text, "<CuPresence>",
                           QStringLiteral("x\"%1\"").arg(mask, 4, 16, QLatin1Char('0')).toLatin1());
        ReplacePlaceholder(text, "<NrOfCu>", Dec(n));

        using Value = std::function<qint64(const CfgDBCaptureUnit *, int)>;
        // Lists unit 15 first and unit 0 last. With two units of values 2 and 5 and a default of
        // 1, the text ends in "   1,   5,   2". The value function is called only for configured
        // units, so it may use the unit pointer directly.
        auto array = [&](const char *tag, int defaultValue, const Value &value) {
            QString entries;
            for (int u = MaxUnits - 1; u >= 0; --u) {
                const qint64 v = u < n ? value(m_captureUnits->CaptureUnit(u), u) : defaultValue;
                entries += QStringLiteral("%1").arg(v, 4, 10, QLatin1Char(' '));
                if (u != 0)
                    entries += QLatin1Char(',');
            }
            ReplacePlaceholder(text, tag, entries.toLatin1());
        };
        const CfgDBSystem *system = m_system;
        const CfgDBCoreInsertion *core = m_coreInsertion;
        array("<NrOfDataSets>", 1, [](const CfgDBCaptureUnit *c, int) { return c->NrOfDataGroups(); });
        array("<NrOfInputPipes>", 0, [](const CfgDBCaptureUnit *c, int) { return c->NrOfPipes(); });
        array("<WithDataPort>", 0, [](const CfgDBCaptureUnit *c, int) { return DataOnlyBits(c) > 0 ? 1 : 0; });
        // A unit without data-only bits still gets width 1, as an absent unit does; WithDataPort
        // is what tells that there is no such port.
        array("<DataPortWidth>", 1, [](const CfgDBCaptureUnit *c, int) { return qMax(1, DataOnlyBits(c)); });
        array("<TriggerPortWidth>", 1, [](const CfgDBCaptureUnit *c, int) { return c->MaxTriggerWidth(); });
        array("<NrOfBytesForCUConfiguration>", 1, [&](const CfgDBCaptureUnit *, int u) {
            return ComputeCaptureConfigLayout(core, m_designDebugging, u).TotalBytes;
        });
        array("<WithEventCounter>", 0, [](const CfgDBCaptureUnit *c, int) { return c->CounterWidth() != 0 ? 1 : 0; });
        array("<EventCounterWidth>", 0, [](const CfgDBCaptureUnit *c, int) { return c->CounterWidth(); });
        array("<WithCompare>", 0, [](const CfgDBCaptureUnit *c, int) { return c->TriggerUnitType() == 1 ? 1 : 0; });
        array("<WithRange>", 0, [](const CfgDBCaptureUnit *c, int) { return c->TriggerUnitType() == 1 ? 1 : 0; });
        array("<WithValidEvent>", 1, [](const CfgDBCaptureUnit *c, int) { return c->StorageQualification() ? 1 : 0; });
        array("<WithEventSequencing>", 0, [](const CfgDBCaptureUnit *c, int) { return c->SequencerDepth() != 0 ? 1 : 0; });
        array("<MaximumSequenceLength>", 0, [](const CfgDBCaptureUnit *c, int) { return c->SequencerDepth(); });
        array("<WithOfMemoryAddressBus>", 10, [](const CfgDBCaptureUnit *c, int) {
            // Passes the highest address, not the depth: 1024 gives 1023, which fits in 10 bits
            // where 1024 would need 11. qMax keeps a depth of 0 from becoming a huge unsigned
            // number.
            return NrOfBits(quint32(qMax(1, c->FifoDepth()) - 1));
        });
        array("<NumberOfCapturesPerJob>", 1, [&](const CfgDBCaptureUnit *c, int) { return CaptureUnitWordBits(system, core, c); });
        array("<WidthOfTheRunLengthCounter>", 1,
              [&](const CfgDBCaptureUnit *c, int) { return CaptureUnitDepthBits(system, core, c); });
    }
    // The package is saved even when the link constants failed, in which case the capture-unit
    // tags are still open in it. A failed save replaces the earlier status.
    if (const quint32 written = WriteSource(QStringLiteral("vdr_cfg_pkg.vhd"), text, PackageWriteFailed))
        status = written;
    return status;
}

namespace {

// The first bit of every probe in the trigger vector of each data group of a unit, as a VHDL bit
// string of groups x trigger-port bits: bit g * w + b (w the widest group's trigger bits) is 1
// when trigger bit b of group g starts a probe. The last group comes first, one line per group.
QByteArray ConditionStarts(const CfgDBCaptureUnit *unit)
{
    const int width = qMax(0, unit->MaxTriggerWidth());
    QList<QByteArray> lines;
    for (int g = unit->NrOfDataGroups() - 1; g >= 0; --g) {
        QByteArray bits(width, '0');
        int bit = 0;
        const CfgDBDataGroup *group = unit->DataGroup(g);
        // A missing group is treated as one without probes and yields a line of zeros, so the
        // groups after it keep their bit positions.
        const QList<CfgDBCaptureUnitSignal *> signalList = group != nullptr ? group->TriggerSignals()
                                                                             : QList<CfgDBCaptureUnitSignal *>();
        for (const CfgDBCaptureUnitSignal *s : signalList) {
            // Ends the marking once the port is full; going on would make the index below
            // negative.
            if (bit >= width)
                break;
            // The leftmost character is the highest bit, so bit 0 sits at the end of the string.
            // With width 8 and probes of 3, 4 and 1 bits, the starts are bits 0, 3 and 7 and the
            // line reads "10001001".
            bits[width - 1 - bit] = '1';
            bit += qMax(0, s->ProbeWidth());
        }
        if (!bits.isEmpty())
            lines.append("      \"" + bits + '"');
    }
    // With no groups or a trigger width of 0 there are no lines, and a single zero bit keeps the
    // VHDL expression from being empty.
    if (lines.isEmpty())
        return "      \"0\"";
    return lines.join(" &\n");
}

} // namespace

quint32 IPGenVhdl::WriteFrontends()
{
    QByteArray text;
    if (const quint32 status = ReadTemplate(QStringLiteral("vdr_frontend_x.vhd"), FrontendOpenFailed, text))
        return status;
    for (int i = 0; i < NrOfCaptureUnits(); ++i) {
        const int depth = m_captureUnits->CaptureUnit(i)->FifoDepth();
        // Each unit starts from a fresh copy, because replacing the tags in the shared text would
        // leave none for the next unit.
        QByteArray unit = text;
        ReplacePlaceholder(unit, "<CaptureUnitNr>", Dec(i));
        ReplacePlaceholder(unit, "<LocalMemoryDepth>", Dec(depth));
        // The 16 must stay equal to the divisor in WritePointerFifoWrappers, or the frontend would
        // ask for a depth that no wrapper was made for.
        ReplacePlaceholder(unit, "<PointerFifoDepth>", Dec(depth / 16));
        ReplacePlaceholder(unit, "<TriggerConditionStarts>", ConditionStarts(m_captureUnits->CaptureUnit(i)));
        if (const quint32 status = WriteSource(QStringLiteral("vdr_frontend_%1.vhd").arg(i), unit, FrontendWriteFailed))
            return status;
    }
    return 0;
}

quint32 IPGenVhdl::WriteDepthWrappers(const QString &templateName, const QByteArray &tag, int divisor)
{
    QByteArray text;
    if (const quint32 status = ReadTemplate(templateName, FrontendOpenFailed, text))
        return status;
    for (int i = 0; i < NrOfCaptureUnits(); ++i) {
        const int depth = m_captureUnits->CaptureUnit(i)->FifoDepth() / divisor;
        QString name = templateName;
        // A template named "fifo_x_wrap.vhd" becomes "fifo_64_wrap.vhd" for a FIFO depth of 1024
        // and a divisor of 16. Without "_x_" in the name, each depth would map to the same file
        // and only the first would be written.
        name.replace(QStringLiteral("_x_"), QStringLiteral("_%1_").arg(depth));
        // An existing file means that an earlier unit had the same depth: depths 1024, 1024 and
        // 2048 make two files. The test cannot tell a leftover from an older run, so the source
        // folder has to start out fresh.
        if (QFile::exists(m_sourceFolder + QLatin1Char('/') + name))
            continue;
        QByteArray wrapper = text;
        ReplacePlaceholder(wrapper, tag, Dec(depth));
        if (const quint32 status = WriteSource(name, wrapper, FrontendWriteFailed))
            return status;
    }
    return 0;
}

quint32 IPGenVhdl::WriteMemoryWrappers(const QString &templateName)
{
    return WriteDepthWrappers(templateName, "<LocalMemoryDepth>", 1);
}

quint32 IPGenVhdl::WritePointerFifoWrappers(const QString &templateName)
{
    return WriteDepthWrappers(templateName, "<PointerFifoDepth>", 16);
}

quint32 IPGenVhdl::DownstreamLinkIndex(int &index)
{
    index = 0;
    const CfgDBLinkSettings *link = m_coreInsertion->LinkSettings();
    // Other link types have no receive transceiver to look for, so they succeed with index 0.
    if (link->Downstream()->LinkType() != 1)
        return 0;
    QList<int> enabled;
    for (int lane = 0; lane < 6; ++lane) {
        if (link->Upstream()->EnableMGT(lane))
            enabled.append(lane);
    }
    // The lowest enabled downstream lane counts and further ones are ignored; with none enabled,
    // lane 0 is assumed.
    int rx = 0;
    for (int lane = 0; lane < 6; ++lane) {
        if (link->Downstream()->EnableMGT(lane)) {
            rx = lane;
            break;
        }
    }
    // The result counts enabled lanes, not lane numbers: with upstream lanes 1, 3 and 4 and
    // receive lane 3, the index is 1. With receive lane 5 the search fails, and the caller gets 5
    // together with the error code.
    const int position = enabled.indexOf(rx);
    if (position >= 0) {
        index = position;
        return 0;
    }
    index = rx;
    return RxPositionInvalid;
}
