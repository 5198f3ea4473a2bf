/*
 * Holds one project in memory and moves it between its XML file, its live sections and a saved
 * copy that unsaved changes are measured against. Writing prunes the probes, builds the whole
 * document, hands it to a WholeFile and refreshes the saved copy only after the commit. Reading
 * runs the other way through a second, temporary project, so the live one changes only after the
 * document has been accepted and read. Signals and conditions refer to probes by id, which is why
 * restoring an archive must also reconcile two dictionaries. While a generation holds the SymLink
 * flag on, m_ownSymLink carries the project's own value, and both the file and the saved copy use
 * that one.
 */
#include "project/CfgDB.h"

#include "devices/EditionFamilies.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaFamily.h"
#include "foundation/app/AppPersistentSettings.h"
#include "foundation/app/ProductInfo.h"
#include "foundation/messages/UserFeedback.h"
#include "foundation/files/WholeFile.h"
#include "foundation/files/XmlInputGuard.h"
#include "project/CfgDBAndOrEquation.h"
#include "project/CfgDBArchive.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "project/CfgDBDataGroupSettings.h"
#include "project/CfgDBEquationSignal.h"
#include "project/CfgDBProjectFolder.h"
#include "project/CfgDBRunInsertion.h"
#include "project/CfgDBXml.h"
#include "project/PageReplacements.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <functional>

namespace {

const QString DialogTitle = QStringLiteral("Project file error");

// The sections a project file holds; a root element with one of them is a project's.
const QStringList SectionTags = {QStringLiteral("ProbesDictionary"), QStringLiteral("CoreInsertion"),
                                 QStringLiteral("DesignDebugging"), QStringLiteral("System"),
                                 QStringLiteral("Archives")};

// Accepts a root either by its own name or by one known section directly below it. A root
// <Project> with a child <System> passes; the same <System> one level deeper does not count.
bool IsProjectRoot(const QDomElement &root)
{
    if (root.tagName() == QLatin1String("Cfg"))
        return true;
    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (SectionTags.contains(c.tagName()))
            return true;
    return false;
}

// The system's or the parser's text with a capital first and no full stop at its end.
QString Capitalized(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A text of nothing but spaces or full stops, such as "...", is empty by now, and text.at(0)
    // below needs at least one character.
    if (text.isEmpty())
        return QStringLiteral("Unknown error");
    text[0] = text.at(0).toUpper();
    return text;
}

// Calls f for every condition of both equations of every data group of the section.
void ForEachCondition(CfgDBDesignDebugging *section, const std::function<void(CfgDBEquationSignal *)> &f)
{
    // The callback gets the live conditions, so it may change them in place. Within a data group
    // the trigger equation comes before the qualification equation, and in both of them the AND
    // part before the OR part.
    for (int u = 0; u < section->NrOfCaptureUnitSettings(); ++u) {
        CfgDBDataGroupSettingsList *groups = section->CaptureUnitSettings(u)->DataGroups();
        for (int g = 0; g < groups->NrOfDataGroupSettings(); ++g) {
            CfgDBTriggerSettings *t = groups->DataGroupSettings(g)->TriggerSettings();
            for (CfgDBEquation *eq : {t->TriggerEquation(), t->QualificationEquation()})
                for (CfgDBAndOrEquation *part : {eq->AndEquation(), eq->OrEquation()})
                    for (CfgDBEquationSignal *s : part->Signals())
                        f(s);
        }
    }
}

} // namespace

// Binds the copy's sections to the dictionary in the same copy, not to the project's, which goes
// on changing after the copy is stored.
CfgDB::SavedCopy::SavedCopy()
{
    coreInsertion.SetProbesDictionary(&probes);
    designDebugging.SetProbesDictionary(&probes);
}

// Clear also binds the sections to the dictionary, so a new project needs no separate call. The
// saved copy stays as constructed until a read, a save or StoreSavedCopy fills it.
CfgDB::CfgDB() : m_feedback(UserFeedback::instance())
{
    Clear();
}

void CfgDB::BindSections()
{
    m_coreInsertion.SetProbesDictionary(&m_probes);
    m_designDebugging.SetProbesDictionary(&m_probes);
}

// Leaves the saved copy alone, so HasChanged afterwards compares the emptied project with the
// state stored last.
void CfgDB::Clear()
{
    m_vendorName.clear();
    m_flow = 0;
    m_probes.Clear();
    m_coreInsertion.Reset();
    m_designDebugging.Clear();
    m_archives.Clear();
    BindSections();
}

QString CfgDB::FlowName() const
{
    switch (m_flow) {
    case 0: return QStringLiteral("Netlist");
    case 1: return QStringLiteral("RTL");
    default: return QString();
    }
}

void CfgDB::StatusLine(const QString &text, int ms) const
{
    emit m_feedback->ShowStatusMessage(text, ms, true);
}

void CfgDB::FailureLine(const QString &text, int ms) const
{
    emit m_feedback->ShowStatusMessage(text, ms, false);
    // Errors are logged with type 2; the warnings of reading and settling a project go out with
    // type 1.
    emit m_feedback->ShowLogMessage(text, 2);
}

void CfgDB::Dialog(const QString &text) const
{
    emit m_feedback->ShowDialogMessage(DialogTitle, text, UserFeedback::Critical, true);
}

quint32 CfgDB::WriteProjectFile(const QString &path, const std::function<void()> &beforeReplacing)
{
    // The paths the file holds lead from its own folder, wherever the open project is.
    const QString folder = SetProjectFileFolder(QFileInfo(path).absolutePath());
    // The folder is a setting shared beyond this object, so the guard puts the former one back on
    // every return, failures included.
    const auto restore = qScopeGuard([&folder] { SetProjectFileFolder(folder); });
    QList<int> ids;
    // The ids come from the capture units alone. The pruning works on the live dictionary and
    // comes before the sections are written, so file and project hold the same probes; it is not
    // undone when the save fails later.
    m_coreInsertion.CaptureUnits()->CollectProbeIds(&ids);
    m_probes.KeepOnly(ids);

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Cfg"));
    doc.appendChild(root);
    root.setAttribute(QStringLiteral("VendorName"), m_vendorName);
    root.setAttribute(QStringLiteral("Flow"), QString::number(m_flow));
    // While a generation holds the SymLink flag on, the file keeps the project's own value.
    const int own = m_ownSymLink.load();
    // The atomic is loaded once, so the test and the value used below agree even if the
    // generation's thread ends its hold in between. -1 means no hold; 0 or 1 is the project's own
    // flag.
    if (own < 0) {
        WriteSections(doc, root, m_coreInsertion);
    } else {
        // The flag is put back in a copy because the running generation still needs it on in the
        // project. With own = 0 the file gets the flag off while m_coreInsertion keeps it on.
        CfgDBCoreInsertion written;
        written.SetProbesDictionary(&m_probes);
        written = m_coreInsertion;
        written.LinkSettings()->Downstream()->SetSymLink(own != 0);
        WriteSections(doc, root, written);
    }
    const QByteArray bytes = CfgDBXml::Serialize(doc);

    m_writeFailure.clear();
    // A folder at the path cannot be replaced by the file: that is known before anything is made.
    if (QFileInfo(path).isDir()) {
        m_writeFailure = QStringLiteral("Filename refers to a directory.");
        FailureLine(QStringLiteral("Failed to create project file \"%1\"!").arg(path), 3000);
        return WriteOpenFailed;
    }
    WholeFile file(path);
    if (!file.Open()) {
        m_writeFailure = Capitalized(file.ErrorString()) + QLatin1Char('.');
        FailureLine(QStringLiteral("Failed to create project file \"%1\"!").arg(path), 3000);
        return WriteOpenFailed;
    }
    // A failed Write does not return here: it skips the callback and leaves it to Commit to report
    // the failure. The callback therefore runs only when a complete new file is ready to take the
    // old one's place.
    if (file.Write(bytes) && beforeReplacing)
        beforeReplacing();
    if (!file.Commit()) {
        m_writeFailure = Capitalized(file.ErrorString()) + QLatin1Char('.');
        emit m_feedback->ShowLogMessage(
            QStringLiteral("Failed to save project file \"%1\": %2").arg(path, file.ErrorString()), 2);
        return SaveFailed;
    }
    StatusLine(QStringLiteral("Project file \"%1\" written successfully.").arg(path), 2000);
    // Comes after the commit, so a failed save leaves the earlier copy in place and HasChanged
    // still reports the unsaved changes.
    StoreSavedCopy();
    return 0;
}

// Works in three stages: checks that can refuse the file, reading into a separate model, and
// taking that model over. The refusals all return before beforeTakingOver is called, so a caller
// can use that callback for work that must not happen for a refused file.
quint32 CfgDB::ReadProjectFile(const QString &path, bool quiet, const std::function<void()> &beforeTakingOver)
{
    m_readFailure.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_readFailure = QFileInfo(path).isDir() ? QStringLiteral("The path names a folder, not a file.")
                                                : Capitalized(file.errorString()) + QLatin1Char('.');
        FailureLine(QStringLiteral("Failed to open project file \"%1\".").arg(path), 3000);
        return ReadOpenFailed;
    }
    QDomDocument doc;
    QString error;
    int line = 0;
    int column = 0;
    if (!XmlInputGuard::SetContent(&doc, &file, {MaxProjectFileBytes}, &error, &line, &column)) {
        m_readFailure = QStringLiteral("%1 at line %2, column %3.").arg(Capitalized(error)).arg(line).arg(column);
        Dialog(QStringLiteral("%1\n\nLine : %2\nColumn : %3\n").arg(error).arg(line).arg(column));
        FailureLine(QStringLiteral("Failed to read project file \"%1\".").arg(path), 3000);
        return ReadFailed;
    }
    file.close();
    // Done before the root is looked at, so the vendor, the flow and the sections are all taken
    // from the document as this step leaves it.
    CfgDBXml::DropUnwritableCharacters(doc);

    const QDomElement root = doc.firstChildElement();
    // The root's name is not checked (a project's root may carry another name), but a document
    // that names no vendor and holds none of a project's parts is some other XML file: it is no
    // project of another vendor.
    if (!root.hasAttribute(QStringLiteral("VendorName")) && !IsProjectRoot(root)) {
        m_readFailure = QStringLiteral("The file is not a project file: its root element is <%1>.").arg(root.tagName());
        Dialog(m_readFailure);
        return ReadFailed;
    }
    const QString vendorEdition = QString::fromLatin1(ProductInfo::VendorEdition);
    // A missing attribute and an empty one differ: without the attribute the vendor falls back to
    // the name given here, while VendorName="" stays empty and is refused just below.
    const QString vendor = root.hasAttribute(QStringLiteral("VendorName")) ? root.attribute(QStringLiteral("VendorName"))
                                                                           : QStringLiteral("Xilinx");
    if (vendor.isEmpty()) {
        m_readFailure = QStringLiteral("The project file does not name the FPGA vendor it targets, but the "
                                       "application is targeting %1 FPGAs.")
                            .arg(vendorEdition);
        Dialog(m_readFailure);
        return ReadFailed;
    }
    // The comparison is exact, so a vendor name that differs only in upper and lower case is
    // refused too.
    if (vendor != vendorEdition) {
        m_readFailure =
            QStringLiteral("The project file is targeting %1 FPGAs, but the application is targeting %2 FPGAs.")
                .arg(vendor, vendorEdition);
        Dialog(m_readFailure);
        return ReadFailed;
    }

    // Nothing refuses the file any more.
    if (beforeTakingOver)
        beforeTakingOver();

    // Read into a model of its own; the project takes it over only once all of it has been read.
    // Its paths lead from the file's own folder, whichever project is open.
    const QString folder = SetProjectFileFolder(QFileInfo(path).absolutePath());
    const auto restore = qScopeGuard([&folder] { SetProjectFileFolder(folder); });
    CfgDB read;
    // The model starts with the open project's Uuid. If the file has no CoreInsertion section,
    // nothing later in the loop replaces it.
    read.m_coreInsertion.SetUuid(m_coreInsertion.Uuid());
    read.m_vendorName = vendor;
    // Without the attribute the flow stays at the new model's 0, which FlowName gives as
    // "Netlist".
    if (root.hasAttribute(QStringLiteral("Flow")))
        read.m_flow = CfgDBXml::IntAttr(root, QStringLiteral("Flow"));
    QStringList warnings;
    // The dictionary first, wherever it stands, so that every section finds its probes.
    for (QDomElement c = root.firstChildElement(QStringLiteral("ProbesDictionary")); !c.isNull();
         c = c.nextSiblingElement(QStringLiteral("ProbesDictionary")))
        read.m_probes.ReadXml(c);
    // The dictionary matches no branch here, so it is not read a second time. Unknown elements are
    // passed over without a warning, and the other sections may stand in any order.
    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString tag = c.tagName();
        if (tag == QLatin1String("CoreInsertion"))
            read.m_coreInsertion.ReadXml(c, &warnings);
        else if (tag == QLatin1String("DesignDebugging"))
            read.m_designDebugging.ReadXml(c, &warnings);
        else if (tag == QLatin1String("System"))
            read.m_system.ReadXml(c);
        else if (tag == QLatin1String("Archives"))
            read.m_archives.ReadXml(c, &warnings);
    }
    // A family the device database does not know is kept as the file names it (and written back
    // so), but no page shows it: the user is told which it is.
    // So is a family the database holds but this edition generates no core for: the page offers
    // only the edition's families.
    const QString family = read.m_coreInsertion.LinkSettings()->Fpga()->Family();
    // Null stands for an empty family as well as for an unknown one, so the test below checks for
    // emptiness again: a project with no family chosen gets no warning.
    const FpgaFamily *known = family.isEmpty() ? nullptr : FpgaDb::Instance()->FindFamily(family);
    if (!family.isEmpty() && !known)
        CfgDBXml::Warn(&warnings, QStringLiteral("The family \"%1\" of the project is not in the device database. "
                                                 "Please choose a family on the link configuration page.")
                                      .arg(family));
    else if (known && !EditionFamilies::Contains(known->Name()))
        CfgDBXml::Warn(&warnings, QStringLiteral("The family \"%1\" of the project is not one this edition generates "
                                                 "the %2 for (%3 only). Please choose a family on the link "
                                                 "configuration page.")
                                      .arg(family, QStringLiteral("VELDRIX IP"), EditionFamilies::Listed()));

    // From here on the live project changes, and no later step returns an error. Anything that
    // could refuse a file belongs above this line.
    Clear();
    m_vendorName = read.m_vendorName;
    m_flow = read.m_flow;
    m_probes = read.m_probes;
    m_coreInsertion = read.m_coreInsertion;
    m_designDebugging.Swap(read.m_designDebugging);
    m_system = read.m_system;
    m_archives.Swap(read.m_archives);
    // Set only on success, so after a refused file ReadWarnings still gives the warnings of the
    // last project that was read.
    m_readWarnings = warnings;

    for (const QString &w : warnings)
        emit m_feedback->ShowLogMessage(w, 1);
    if (!quiet)
        StatusLine(QStringLiteral("Project file \"%1\" loaded successfully.").arg(path), 2000);
    // Must follow the takeover: the copy is made from the live sections, and a project just read
    // should not count as changed.
    StoreSavedCopy();
    if (m_readSetsToolDefault) {
        AppPersistentSettings settings;
        settings.setValue(QString::fromLatin1(CfgDBRunInsertion::ToolPathKey), m_coreInsertion.RunInsertion()->EdaToolPath());
    }
    return 0;
}

// The vendor name and the flow have no place in the copy, so HasChanged does not cover them.
void CfgDB::StoreSavedCopy()
{
    m_saved.probes = m_probes;
    m_saved.coreInsertion = m_coreInsertion;
    // The copy is the project as its file holds it: a generation's hold of the SymLink flag is no
    // part of it.
    const int own = m_ownSymLink.load();
    // The section was copied above with the flag held on, so the project's own value is set in the
    // copy afterwards. With own = 0 the copy has the flag off while the live project keeps it on.
    if (own >= 0)
        m_saved.coreInsertion.LinkSettings()->Downstream()->SetSymLink(own != 0);
    m_saved.designDebugging = m_designDebugging;
    m_saved.system = m_system;
    m_saved.archives = m_archives;
}

// Takes the live core insertion as it stands, so during a hold the SymLink flag appears here as
// on, unlike in a saved file.
QDomDocument CfgDB::Sections() const
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Cfg"));
    doc.appendChild(root);
    WriteSections(doc, root, m_coreInsertion);
    return doc;
}

void CfgDB::WriteSections(QDomDocument &doc, QDomElement &root, const CfgDBCoreInsertion &coreInsertion) const
{
    m_probes.WriteXml(doc, root);
    coreInsertion.WriteXml(doc, root);
    m_designDebugging.WriteXml(doc, root);
    m_system.WriteXml(doc, root);
    m_archives.WriteXml(doc, root);
}

QStringList CfgDB::SettleOpenedProject(const QDomDocument &asRead)
{
    // Both documents must come from Sections, so that differences between them stem from the
    // project's values and not from the way they were written.
    const QDomDocument now = Sections();
    const QStringList replaced = PageReplacements::Between(asRead.documentElement(), now.documentElement());
    for (const QString &text : replaced)
        emit m_feedback->ShowLogMessage(text, 1);
    // One replaced value is enough to keep the whole saved copy as reading stored it; values the
    // pages merely filled in then count as unsaved changes too.
    if (replaced.isEmpty())
        StoreSavedCopy();
    return replaced;
}

// A null pointer for a selected section counts as a difference, while pointers of sections not
// selected are never looked at. The dictionary has no flag of its own and is compared along with
// the core insertion: flags 5 (1 + 4) compares core insertion, dictionary and system. With flags 0
// the result is true.
bool CfgDB::IsEqual(const CfgDB &project, int flags, const CfgDBProbesDictionary *dictionary,
                    const CfgDBCoreInsertion *coreInsertion, const CfgDBDesignDebugging *designDebugging,
                    const CfgDBSystem *system, const CfgDBArchives *archives)
{
    if (flags & CoreInsertionSection) {
        if (!coreInsertion || !dictionary || !(*coreInsertion == project.m_coreInsertion)
            || !(*dictionary == project.m_probes))
            return false;
    }
    if ((flags & DesignDebuggingSection) && (!designDebugging || !(*designDebugging == project.m_designDebugging)))
        return false;
    if ((flags & SystemSection) && (!system || !(*system == project.m_system)))
        return false;
    if ((flags & ArchivesSection) && (!archives || !(*archives == project.m_archives)))
        return false;
    return true;
}

bool CfgDB::HasChanged(int flags) const
{
    return !IsEqual(*this, flags, &m_saved.probes, &m_saved.coreInsertion, &m_saved.designDebugging,
                    &m_saved.system, &m_saved.archives);
}

void CfgDB::HoldSymLinkForRun()
{
    CfgDBDownstream *downstream = m_coreInsertion.LinkSettings()->Downstream();
    // The own value has to be noted before the flag is switched on. For the same reason holds must
    // not be nested: a second one would note the held 1 as the project's own value.
    m_ownSymLink = downstream->SymLink() ? 1 : 0;
    downstream->SetSymLink(true);
}

void CfgDB::EndSymLinkHold(bool keep)
{
    // Reads the own value and ends the hold in one step, so a second call finds -1 and changes
    // nothing. With own = 0 the flag goes off again without keep and stays on with it.
    const int own = m_ownSymLink.exchange(-1);
    if (own >= 0 && !keep)
        m_coreInsertion.LinkSettings()->Downstream()->SetSymLink(own != 0);
}

void CfgDB::ArchiveCurrent(bool implemented)
{
    m_archives.AddArchive(this, implemented);
}

// Makes the ids in the restored sections valid in the project's dictionary. Suppose the archive's
// id 3 is "data" with width 8 and the project's id 3 is "clk" with width 1: a probe "data" of
// width 8 is looked up, or added under a new id, say 7, and the records that named 3 are bound to
// 7. The project's own probe 3 is left as it is.
void CfgDB::BringProbesIn(const CfgDBProbesDictionary &source)
{
    // Old id -> id in the project's dictionary of the probe the restored records mean.
    QHash<int, int> ids;
    auto place = [&](const CfgDBProbe &asSet) -> int {
        const int id = asSet.Id();
        // The answer is remembered per old id, so signals and conditions that shared a probe in
        // the archive still share one afterwards.
        const auto known = ids.constFind(id);
        if (known != ids.constEnd())
            return known.value();
        // The archive's dictionary has the first say on what an id means; the record held by the
        // signal or condition itself serves only when that dictionary lacks the id.
        CfgDBProbe wanted = source.ProbeIfStored(id) ? *source.ProbeIfStored(id) : asSet;
        wanted.SetId(id);
        int placed = id;
        const CfgDBProbe *mine = m_probes.ProbeIfStored(id);
        // A free id is simply taken over, and an id whose probe has the same name and width is
        // reused as it is. Only a clash in name or width leads to another id.
        if (!mine) {
            m_probes.StoreProbe(wanted);
        } else if (mine->Name() != wanted.Name() || mine->Width() != wanted.Width()) {
            placed = m_probes.FindProbeId(wanted.Name(), wanted.Width());
            const CfgDBProbe *found = placed >= 0 ? m_probes.ProbeIfStored(placed) : nullptr;
            // A hit counts only if its width matches as well; otherwise the records would end up
            // on a probe of another size.
            if (!found || found->Width() != wanted.Width()) {
                CfgDBProbe added(wanted.Name(), 0, wanted.Width());
                m_probes.AddProbe(added);
                // The new id is read from the probe after AddProbe, since the dictionary gives it
                // out there.
                placed = added.Id();
            }
        }
        ids.insert(id, placed);
        return placed;
    };

    CfgDBCaptureUnits *units = m_coreInsertion.CaptureUnits();
    for (int u = 0; u < units->NrOfCaptureUnits(); ++u) {
        CfgDBCaptureUnit *unit = units->CaptureUnit(u);
        for (int g = 0; g < unit->NrOfDataGroups(); ++g) {
            for (CfgDBCaptureUnitSignal *s : unit->DataGroup(g)->Signals()) {
                if (!s->Probe())
                    continue;
                const int placed = place(*s->Probe());
                // A signal whose id stays the same is left untouched. The lookup below is
                // dereferenced without a check, so place must return an id the dictionary holds.
                if (placed != s->ProbeId()) {
                    CfgDBProbe probe = *m_probes.ProbeIfStored(placed);
                    probe.SetId(placed);
                    s->SetProbe(&probe);
                }
            }
        }
    }
    // Runs after the signals and shares their id map, so a probe moved for a capture unit moves
    // the same way here. Unlike signals, conditions are rebound even when the id is unchanged, and
    // so get the project's own record of the probe.
    ForEachCondition(&m_designDebugging, [&](CfgDBEquationSignal *s) {
        if (!s->HasProbe())
            return;
        const int placed = place(s->ProbeAsSet());
        CfgDBProbe probe = *m_probes.ProbeIfStored(placed);
        probe.SetId(placed);
        s->RebindProbe(probe);
    });
}

// An index without an archive gives null and leaves the project untouched. The returned pointer
// refers to an entry of the project's own archive list, and the saved copy is not updated.
CfgDBArchive *CfgDB::RestoreArchive(int index)
{
    CfgDBArchive *archive = m_archives.Archive(index);
    if (!archive)
        return nullptr;
    m_coreInsertion = *archive->CoreInsertion();
    m_designDebugging = *archive->DesignDebugging();
    m_system = *archive->System();
    // Has to come after the sections are copied, because it walks the project's signals and
    // conditions, which at this point still carry the archive's ids.
    BringProbesIn(*archive->ProbesDictionary());
    return archive;
}

void CfgDB::RestoreMatchingArchives(const CfgDBArchive *archive)
{
    if (!archive)
        return;
    // Archives are compared by content, not by address, and the loop does not stop at a match:
    // with several equal archives each is restored in turn.
    for (int i = 0; i < m_archives.NrOfArchives(); ++i)
        if (*m_archives.Archive(i) == *archive)
            RestoreArchive(i);
}

// Gives three outcomes: no archive with the current Uuid (uuidFound false, result false), one
// whose core differs (true, false), or one with an equivalent core (true, true). The index is
// written only in the last case, so callers must not use it otherwise.
bool CfgDB::FindArchiveOfCurrentIp(bool *uuidFound, qint32 *index) const
{
    if (uuidFound)
        *uuidFound = true;
    for (int i = 0; i < m_archives.NrOfArchives(); ++i) {
        const CfgDBArchive *a = m_archives.Archive(i);
        if (a->CoreInsertion()->Uuid() != m_coreInsertion.Uuid())
            continue;
        const bool equivalent = m_coreInsertion.IsIpEquivalent(*a->CoreInsertion());
        if (equivalent && index)
            *index = i;
        // The first archive with the Uuid decides. If entries 1 and 2 both carry it and entry 1 is
        // not equivalent, the result is false and entry 2 is not examined.
        return equivalent;
    }
    if (uuidFound)
        *uuidFound = false;
    return false;
}
