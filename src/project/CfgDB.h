#pragma once

#include "project/CfgDBArchives.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBProbesDictionary.h"
#include "project/CfgDBSystem.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class CfgDBArchive;
class UserFeedback;

// The in-memory project: everything one project file holds, and a saved copy of it that tells
// whether there are unsaved changes.
class CfgDB
{
public:
    // Section-selection flags of IsEqual and HasChanged.
    enum Section { CoreInsertionSection = 1, DesignDebuggingSection = 2, SystemSection = 4, ArchivesSection = 8, AllSections = 15 };

    static constexpr quint32 WriteOpenFailed = 0x80010001;
    static constexpr quint32 ReadOpenFailed = 0x80010002;
    static constexpr quint32 ReadFailed = 0x80010003;
    static constexpr quint32 SaveFailed = 0x80010004;
    // A project file larger than this is refused unread (a real one stays far below).
    static constexpr qint64 MaxProjectFileBytes = qint64(128) << 20;

    CfgDB();
    CfgDB(const CfgDB &) = delete;
    CfgDB &operator=(const CfgDB &) = delete;

    void Clear();

    QString VendorName() const { return m_vendorName; }
    void SetVendorName(const QString &name) { m_vendorName = name; }
    qint32 Flow() const { return m_flow; }
    void SetFlow(qint32 flow) { m_flow = flow; }
    // "Netlist" for 0, "RTL" for 1, else empty.
    QString FlowName() const;

    CfgDBProbesDictionary *ProbesDictionary() { return &m_probes; }
    const CfgDBProbesDictionary *ProbesDictionary() const { return &m_probes; }
    CfgDBCoreInsertion *CoreInsertion() { return &m_coreInsertion; }
    const CfgDBCoreInsertion *CoreInsertion() const { return &m_coreInsertion; }
    CfgDBDesignDebugging *DesignDebugging() { return &m_designDebugging; }
    const CfgDBDesignDebugging *DesignDebugging() const { return &m_designDebugging; }
    CfgDBSystem *System() { return &m_system; }
    const CfgDBSystem *System() const { return &m_system; }
    CfgDBArchives *Archives() { return &m_archives; }
    const CfgDBArchives *Archives() const { return &m_archives; }

    // Prunes the dictionary to the probes the capture units use and writes the project as a whole
    // file (WholeFile): a new file that replaces the old one only once it is written and synced to
    // the disk. beforeReplacing, when given, is called once the new file holds the whole project,
    // before it replaces the file at path. Returns 0, 0x80010001 (cannot be created) or 0x80010004
    // (a write, the sync or the replacing failed); on a failure the file at path is as it was,
    // byte for byte, and the project keeps its unsaved changes.
    quint32 WriteProjectFile(const QString &path, const std::function<void()> &beforeReplacing = {});
    // Why the last write failed, as a sentence (empty after a successful one): the system's reason.
    QString WriteFailure() const { return m_writeFailure; }
    // Replaces the project by the file's content. The file is read into a separate model first,
    // so a file that cannot be read or is refused leaves the project as it was. beforeTakingOver,
    // when given, is called once the file is read and accepted, before its content replaces the
    // project. Returns 0, 0x80010002 or 0x80010003.
    quint32 ReadProjectFile(const QString &path, bool quiet, const std::function<void()> &beforeTakingOver = {});
    // Whether a successful read makes the project's tool folder the default of new projects (the
    // saved setting "Quartus/Path"), as opening a project for the user does (on by default); off
    // for a project read only to be looked at.
    void SetReadSetsToolDefault(bool on) { m_readSetsToolDefault = on; }
    // What the last successful read could not keep as written (also logged as warnings).
    QStringList ReadWarnings() const { return m_readWarnings; }
    // Why the last read failed, as a sentence (empty after a successful one): the system's reason
    // the file could not be opened, a folder in its place, the parser's error and where, the
    // vendor refused, or a document that is no project file.
    QString ReadFailure() const { return m_readFailure; }

    void StoreSavedCopy();
    // The sections as the project file writes them (the dictionary not pruned).
    QDomDocument Sections() const;
    // For a project just read, once the pages have been given it; asRead is its Sections() from
    // before. What the pages filled into values the file leaves open becomes part of the project
    // as saved. A value of the file they replaced, or an entry they dropped, is returned as a
    // sentence (and logged as a warning); the project then counts as changed, its saved copy
    // staying what the file holds.
    QStringList SettleOpenedProject(const QDomDocument &asRead);
    static bool IsEqual(const CfgDB &project, int flags, const CfgDBProbesDictionary *dictionary,
                        const CfgDBCoreInsertion *coreInsertion, const CfgDBDesignDebugging *designDebugging,
                        const CfgDBSystem *system, const CfgDBArchives *archives);
    bool HasChanged(int flags) const;

    // A generation makes its core with the downstream link's SymLink flag on, and holds the flag on
    // in the project while it runs. The project takes it only once the core is made, as it takes the
    // core's Uuid: until then the project file (a save meanwhile) and the saved copy keep the
    // project's own value. EndSymLinkHold with keep (the core was made) leaves the flag on, without
    // it gives the project's own value back; it does nothing when no hold is on.
    void HoldSymLinkForRun();
    void EndSymLinkHold(bool keep);

    void ArchiveCurrent(bool implemented);
    // Copies the archive's sections into the project; the probes they use are brought into the
    // project's dictionary (under new ids where an id is taken by another probe).
    CfgDBArchive *RestoreArchive(int index);
    void RestoreMatchingArchives(const CfgDBArchive *archive);
    bool FindArchiveOfCurrentIp(bool *uuidFound, qint32 *index) const;

private:
    struct SavedCopy
    {
        SavedCopy();
        CfgDBProbesDictionary probes;
        CfgDBCoreInsertion coreInsertion;
        CfgDBDesignDebugging designDebugging;
        CfgDBSystem system;
        CfgDBArchives archives;
    };

    void BindSections();
    // The sections below root in the order the project file holds them, with coreInsertion as the
    // project's core insertion.
    void WriteSections(QDomDocument &doc, QDomElement &root, const CfgDBCoreInsertion &coreInsertion) const;
    void BringProbesIn(const CfgDBProbesDictionary &source);
    void StatusLine(const QString &text, int ms) const;
    // A failure: in the status bar like a status line, and logged as an error.
    void FailureLine(const QString &text, int ms) const;
    void Dialog(const QString &text) const;

    QString m_vendorName;
    qint32 m_flow = 0;
    CfgDBProbesDictionary m_probes;
    CfgDBCoreInsertion m_coreInsertion;
    CfgDBDesignDebugging m_designDebugging;
    CfgDBSystem m_system;
    CfgDBArchives m_archives;
    SavedCopy m_saved;
    UserFeedback *m_feedback;
    QStringList m_readWarnings;
    QString m_readFailure;
    QString m_writeFailure;
    bool m_readSetsToolDefault = true;
    // The project's own SymLink flag while a generation holds it on (0 or 1), else -1; set and
    // ended by the generation's thread, read by the saves.
    std::atomic<int> m_ownSymLink{-1};
};
