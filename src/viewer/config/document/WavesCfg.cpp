/*
 * Keeps the rows of a wave configuration in step with the signal database and with their file.
 * ReadCfgFile parses the file and builds the rows, ReconcileWithDatabase and RemoveMissingWaves
 * adapt them to the database's signals, and StoreCfg writes a snapshot back. The tree is the
 * source: m_displayedObjects is a flat list of plain pointers, rebuilt by UpdateDisplayedObjects
 * after the tree changes. m_cfgMutex covers snapshots and list rebuilds, m_fileMutex covers file
 * access; ReadCfgFile holds both and takes the file mutex first.
 */
#include "viewer/config/document/WavesCfg.h"

#include "foundation/files/VelFileLocal.h"
#include "foundation/files/VelFileRemote.h"
#include "sigdb/read/SdfFileRemote.h"
#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/file/CfgFileLocal.h"
#include "viewer/config/file/CfgFileRemote.h"
#include "viewer/config/file/CfgStore.h"
#include "viewer/config/file/CfgXmlNode.h"
#include "viewer/config/file/CfgXml.h"
#include "viewer/config/document/GroupCfg.h"
#include "viewer/config/document/HiddenWaves.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/actions/SdfAction.h"
#include "viewer/config/actions/SdfActionTree.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/SeparatorCfg.h"
#include "viewer/config/text/TextWidthCache.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfgGuiWorker.h"
#include "viewer/shell/TolvexPersistentSettings.h"

#include <QCoreApplication>
#include <QSet>

#include <functional>

namespace {
// Rows nest no deeper than this in a file we read (a bus of bits of a bus needs three); deeper
// elements are skipped so a crafted file cannot exhaust the stack.
const int MaxReadDepth = 64;

// Visits a wave before its children, so rows are met in display order. The visitor must not add or
// remove rows, as the child lists are being iterated.
void ForEachWave(CfgObject *object, const std::function<void(WaveCfg *)> &visit)
{
    for (CfgObject *child : object->Children()) {
        if (auto *wave = qobject_cast<WaveCfg *>(child))
            visit(wave);
        ForEachWave(child, visit);
    }
}

// Depth-first search in the same order as ForEachWave, so with several rows of one signal the
// topmost is returned.
WaveCfg *FindInTree(CfgObject *object, quint32 signalId)
{
    for (CfgObject *child : object->Children()) {
        auto *wave = qobject_cast<WaveCfg *>(child);
        if (wave != nullptr && wave->GetSignalId() == signalId)
            return wave;
        if (WaveCfg *found = FindInTree(child, signalId))
            return found;
    }
    return nullptr;
}
} // namespace

// The store gets a factory rather than a file, so the kind and name of the file are determined
// each time the factory is called.
WavesCfg::WavesCfg(SdfIntf *sdfIntf)
    : m_actionTree(new SdfActionTree(sdfIntf)), m_hiddenWaves(new HiddenWaves(this, sdfIntf)),
      m_sdfIntf(sdfIntf),
      m_store(new CfgStore([this] {
          int error = 0;
          return CreateCfgVelFile(&error);
      })),
      m_mainThread(QCoreApplication::instance() != nullptr ? QCoreApplication::instance()->thread()
                                                            : nullptr),
      m_guiWorker(new WavesCfgGuiWorker(this))
{
    // The worker's queued slots then run on the main thread even if the configuration is created
    // on another one. Without an application object it stays on the creating thread.
    if (m_mainThread != nullptr)
        m_guiWorker->moveToThread(m_mainThread);
    connect(m_actionTree, &SdfActionTree::ShowProgressBusDialog, this,
            &RootCfg::ShowProgressBusDialog);
    connect(m_actionTree, &SdfActionTree::Log, this, &WavesCfg::Log);
    // A direct connection passes the message on in the thread that emits it, without waiting for
    // this object's event loop.
    connect(m_store, &CfgStore::Log, this, &WavesCfg::Log, Qt::DirectConnection);
}

WavesCfg::~WavesCfg()
{
    // The store goes first because its file factory calls back into this object and reads
    // m_sdfIntf.
    delete m_store;
    delete m_guiWorker;
    delete m_hiddenWaves;
    delete m_actionTree;
}

// Returns to the state of an empty configuration. The recorded actions survive unless clearActions
// is set.
void WavesCfg::ClearAll(bool clearActions)
{
    if (clearActions)
        m_actionTree->Clear();
    m_nrOfSamples = 0;
    m_nrOfCaptures = 0;
    m_samplesPerCapture = 0;
    m_triggerPosition = 0;
    m_snapToTransition = true;
    m_shortSignalNames = false;
    m_firstSample = 0;
    m_lastSample = 0;
    // The hidden waves belong to the database whose configuration is cleared.
    m_hiddenWaves->Clear();
    SetNextObjectId(1);
    std::lock_guard<std::recursive_mutex> lock(m_cfgMutex);
    // Both lists hold plain pointers to the rows, so they are emptied before the rows themselves
    // are cleared.
    m_displayedObjects.clear();
    m_visibleObjects.clear();
    CfgObject::Clear();
    // Set after Clear, so that the root ends up visible and expanded whatever Clear leaves behind.
    SetVisible(true);
    SetExpanded(true);
}

WavesCfg *WavesCfg::AssignRoot(const CfgObject &other)
{
    CfgObject::Assign(other);
    return this;
}

// Must follow each change of the tree, since FindObjectById, the next and previous lookups and
// UpdateTextWidths see only this list.
void WavesCfg::UpdateDisplayedObjects()
{
    std::lock_guard<std::recursive_mutex> lock(m_cfgMutex);
    m_displayedObjects = CollectObjects(CollectAnyState | CollectDescend, nullptr);
}

void WavesCfg::UpdateVerticalOffsets()
{
    std::lock_guard<std::recursive_mutex> lock(m_cfgMutex);
    // One running offset is handed through the whole walk, so each row starts from what the rows
    // before it have added up.
    int offset = 0;
    CollectObjects(CollectAnyState | CollectAssignOffsets, &offset);
}

// Measures only texts whose stored width is 0, which makes repeated calls cheap. After a font
// change the stored widths have to be reset to 0 first, or the old ones stay.
void WavesCfg::UpdateTextWidths()
{
    TextWidthCache cache;
    cache.SetFont(TolvexPersistentSettings::Instance()->Font());
    for (CfgObject *object : qAsConst(m_displayedObjects)) {
        if (object->GetNameStringWidth() == 0)
            object->SetNameStringWidth(cache.TextWidth(object->GetName()));
        auto *wave = qobject_cast<WaveCfg *>(object);
        if (wave != nullptr && wave->GetValueCurrentStringWidth() == 0)
            wave->SetValueCurrentStringWidth(cache.TextWidth(wave->GetValueCurrent()));
    }
}

QVector<CfgObject *> WavesCfg::GetSelectedObjects()
{
    std::lock_guard<std::recursive_mutex> lock(m_cfgMutex);
    return CollectObjects(CollectSelected | CollectDescend, nullptr);
}

QVector<CfgObject *> WavesCfg::GetSelectedObjectVector()
{
    return GetSelectedObjects();
}

QVector<WaveCfg *> WavesCfg::GetVisibleWaves() const
{
    QVector<WaveCfg *> waves;
    for (CfgObject *object : m_visibleObjects) {
        if (auto *wave = qobject_cast<WaveCfg *>(object))
            waves.append(wave);
    }
    return waves;
}

// Searches the displayed list, not the tree: a row added since the last UpdateDisplayedObjects is
// not found.
CfgObject *WavesCfg::FindObjectById(const int &id) const
{
    for (CfgObject *object : m_displayedObjects) {
        if (object->GetObjectId() == id)
            return object;
    }
    return nullptr;
}

// Compares ids rather than pointers. The last row, an unlisted row and null all give null.
CfgObject *WavesCfg::NextDisplayedObject(CfgObject *object) const
{
    if (object == nullptr)
        return nullptr;
    for (int i = 0; i + 1 < m_displayedObjects.size(); ++i) {
        if (m_displayedObjects[i]->GetObjectId() == object->GetObjectId())
            return m_displayedObjects[i + 1];
    }
    return nullptr;
}

// Starts at index 1, as the first row has no predecessor and so gives null.
CfgObject *WavesCfg::PreviousDisplayedObject(CfgObject *object) const
{
    if (object == nullptr)
        return nullptr;
    for (int i = 1; i < m_displayedObjects.size(); ++i) {
        if (m_displayedObjects[i]->GetObjectId() == object->GetObjectId())
            return m_displayedObjects[i - 1];
    }
    return nullptr;
}

bool WavesCfg::HasWaves() const
{
    for (CfgObject *object : m_displayedObjects) {
        if (object->GetObjectType() == Wave)
            return true;
    }
    return false;
}

// Searches the tree itself, so it is right even before the displayed list has been rebuilt.
WaveCfg *WavesCfg::FindShownWaveBySignalId(const int &signalId) const
{
    return FindInTree(const_cast<WavesCfg *>(this), quint32(signalId));
}

// A row in the tree wins over a hidden wave of the same signal.
WaveCfg *WavesCfg::FindWaveBySignalId(const int &signalId) const
{
    if (WaveCfg *wave = FindShownWaveBySignalId(signalId))
        return wave;
    return m_hiddenWaves->FindBySignalId(signalId);
}

// Maps each signal id to one wave: the topmost row if there are several, and a hidden wave only if
// no row shows the signal. The pointers are not guarded, so an index must be rebuilt or corrected
// once waves are deleted.
WavesCfg::SignalIndex WavesCfg::BuildSignalIndex(bool withHidden) const
{
    SignalIndex index;
    ForEachWave(const_cast<WavesCfg *>(this), [&index](WaveCfg *wave) {
        if (!index.contains(wave->GetSignalId()))
            index.insert(wave->GetSignalId(), wave);
    });
    if (withHidden) {
        for (WaveCfg *wave : m_hiddenWaves->Waves()) {
            if (!index.contains(wave->GetSignalId()))
                index.insert(wave->GetSignalId(), wave);
        }
    }
    return index;
}

void WavesCfg::DumpObjects() const
{
    for (const CfgObject *object : Children()) {
        int depth = 0;
        object->Dump(depth);
    }
}

// Deletes for good: the rows do not become hidden waves, and hidden waves in the list are left
// alone.
void WavesCfg::DeleteObjects(const QVector<CfgObject *> &objects)
{
    if (m_reorder != nullptr) {
        m_reorder->DeleteObjects(objects, false, false);
        return;
    }
    ObjectReorder::Delete(this, objects, false, false);
}

// ---- reconciliation --------------------------------------------------------------------------

int WavesCfg::ReconcileWithDatabase(bool *changed)
{
    int result = RemoveRenamedSignals(changed);
    if (result == 0)
        result = AddMissingSignals(changed);
    if (result == 0)
        result = PruneSdfActions(changed);
    return result;
}

// Compares the database name stored in the wave, not the row's own name, so a row the user has
// renamed is not mistaken for a renamed signal.
int WavesCfg::RemoveRenamedSignals(bool *changed)
{
    const SignalIndex index = BuildSignalIndex(true);
    QVector<CfgObject *> renamed;
    // Two definitions with the same id lead to the same wave, which must be listed for deletion
    // only once.
    QSet<WaveCfg *> listed;
    for (const SignalDefinition *definition : m_sdfIntf->GetSignalDefinitions()) {
        WaveCfg *wave = index.value(definition->GetId(), nullptr);
        if (wave == nullptr || listed.contains(wave) || wave->GetSdfName() == definition->GetName())
            continue;
        if (definition->GetFlags() != 1 && definition->GetFlags() != 2)
            continue;
        listed.insert(wave);
        renamed.append(wave);
    }
    if (!renamed.isEmpty()) {
        *changed = true;
        DeleteObjects(renamed);
    }
    return 0;
}

// Appends a top-level row for each definition that has neither a row nor a hidden wave, so a
// signal the user has hidden does not reappear.
int WavesCfg::AddMissingSignals(bool *changed)
{
    SignalIndex index = BuildSignalIndex(true);
    for (const SignalDefinition *definition : m_sdfIntf->GetSignalDefinitions()) {
        if (index.contains(definition->GetId()))
            continue;
        auto *wave = new WaveCfg;
        // The shared counter is set before the id is drawn, so the new id belongs to the same
        // sequence as the other rows.
        wave->SetIdCounter(GetIdCounter());
        wave->SetObjectId(GetNextObjectId());
        wave->SetObjectType(Wave);
        wave->SetSignalId(definition->GetId());
        wave->SetIndentLevel(0);
        wave->SetWidth(int(definition->GetWidthInBits()));
        wave->SetName(definition->GetName());
        wave->SetSdfName(definition->GetName());
        wave->SetSwappedBus(definition->IsSwapped());
        wave->SetRadix(2);
        AppendChild(wave);
        // Keeps the index current, so a second definition with the same id adds no second row.
        index.insert(definition->GetId(), wave);
        *changed = true;
    }
    return 0;
}

// Removes recorded leaf actions whose result has no wave any more, or has only a hidden wave that
// the database no longer backs.
int WavesCfg::PruneSdfActions(bool *changed)
{
    // Built once for all passes, so an entry has to be removed by hand when its wave is deleted
    // below.
    SignalIndex index = BuildSignalIndex(true);
    bool again = true;
    // Each removal makes the collected leaves stale and can turn a parent action into a new leaf,
    // so the search starts again. With a chain of two actions, the second goes in one pass and the
    // first is checked in the next. It ends with a pass that removes nothing.
    while (again) {
        again = false;
        QList<SdfAction *> leaves;
        m_actionTree->CollectLeafActions(leaves);
        for (SdfAction *action : qAsConst(leaves)) {
            for (quint32 dst : action->DstIds()) {
                WaveCfg *wave = index.value(dst, nullptr);
                if (wave == nullptr) {
                    m_actionTree->RemoveNodeByAction(action);
                    again = true;
                } else if (m_hiddenWaves->Waves().contains(wave)
                           && !m_sdfIntf->AllSignalsExist({dst})) {
                    // dst is a copy of the id, so it can still be used after the action it came
                    // from has been removed.
                    m_actionTree->RemoveNodeByAction(action);
                    m_hiddenWaves->RemoveBySignalId(int(dst));
                    // The wave is gone, and later passes must find no entry instead of a stale
                    // pointer.
                    index.remove(dst);
                    again = true;
                }
                if (again)
                    break;
            }
            if (again) {
                *changed = true;
                break;
            }
        }
    }
    return 0;
}

// Removes displayed waves whose signal has no definition in the database. Hidden waves are not
// examined here.
int WavesCfg::RemoveMissingWaves(bool *changed)
{
    // The loop below goes through the displayed list, which may be older than the tree.
    UpdateDisplayedObjects();
    // The rows of a recorded bus edit whose replay failed stay with its record: the edit is tried
    // again at the next load instead of being pruned with them.
    QSet<quint32> recorded;
    QList<SdfAction *> actions;
    m_actionTree->CollectDescendantActions(actions);
    for (const SdfAction *action : qAsConst(actions)) {
        for (quint32 id : action->DstIds())
            recorded.insert(id);
    }
    // Collected first and deleted afterwards, because deleting rebuilds the list being iterated. A
    // bus and its bits may both be listed; ObjectReorder::Delete reduces them to the bus.
    QVector<CfgObject *> missing;
    for (CfgObject *object : qAsConst(m_displayedObjects)) {
        auto *wave = qobject_cast<WaveCfg *>(object);
        if (wave != nullptr && !recorded.contains(wave->GetSignalId())
            && m_sdfIntf->GetSignalDefinition(wave->GetSignalId()) == nullptr)
            missing.append(wave);
    }
    if (!missing.isEmpty()) {
        *changed = true;
        DeleteObjects(missing);
    }
    return 0;
}

int WavesCfg::ApplySdfActions(qint8 *progress, bool *changed)
{
    return m_actionTree->ApplyActions(progress, changed);
}

// ---- the file --------------------------------------------------------------------------------

VelFile *WavesCfg::CreateCfgVelFile(int *error) const
{
    CfgFile *cfgFile = m_sdfIntf->GetCfgFile();
    VelFile *file = nullptr;
    if (dynamic_cast<CfgFileLocal *>(cfgFile) != nullptr) {
        file = new VelFileLocal;
    } else if (dynamic_cast<CfgFileRemote *>(cfgFile) != nullptr) {
        // A remote configuration is reached through the service of the remote database.
        auto *database = dynamic_cast<SdfFileRemote *>(m_sdfIntf->GetSdfFile());
        if (database != nullptr)
            file = new VelFileRemote(database->GetRemoteService());
    }
    if (file == nullptr) {
        *error = -1;
        return nullptr;
    }
    file->setFileName(cfgFile->getFileName());
    return file;
}

void WavesCfg::WaitCfgIoDone()
{
    m_store->WaitDone();
}

bool WavesCfg::CfgFileExists()
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    // A write still in progress is finished first, so that its file counts. The mutex keeps
    // StoreCfg from starting another one meanwhile.
    WaitCfgIoDone();
    int error = 0;
    VelFile *file = CreateCfgVelFile(&error);
    const bool exists = file != nullptr && file->exists();
    delete file;
    return exists;
}

// Copies the whole configuration into plain elements under the mutex, so that the text can be made
// later, on another thread, while the rows change.
CfgXmlNode WavesCfg::Snapshot()
{
    std::lock_guard<std::recursive_mutex> lock(m_cfgMutex);
    CfgXmlNode root(QStringLiteral("Root"));
    CfgXmlNode &global = root.AppendChild(QStringLiteral("Global"));
    global.SetAttribute(QStringLiteral("ShortSignalNames"), QString::number(m_shortSignalNames ? 1 : 0));
    if (m_firstSample != 0)
        global.SetAttribute(QStringLiteral("FirstSample"), QString::number(m_firstSample));
    // A last sample at the end of the data is not stored: with 1000 samples, 999 is left out and
    // 500 is written.
    if (m_lastSample != 0 && m_nrOfSamples != m_lastSample + 1)
        global.SetAttribute(QStringLiteral("LastSample"), QString::number(m_lastSample));
    m_actionTree->WriteXml(root);
    for (const CfgObject *child : Children())
        child->WriteXml(root);
    if (m_hiddenWaves->Count() > 0)
        m_hiddenWaves->WriteXml(root);
    return root;
}

QByteArray WavesCfg::SerializeCfg()
{
    return Snapshot().DocumentText(CfgStore::kDocumentType);
}

// With waitDone the file is written before the call returns; otherwise the snapshot is handed to
// the store. Without a configuration file there is nothing to do, which counts as success.
int WavesCfg::StoreCfg(bool waitDone)
{
    if (m_sdfIntf->GetCfgFile() == nullptr)
        return 0;
    // The calling thread only takes the snapshot, under the configuration mutex; the document and
    // its text are made where the file is written.
    CfgXmlNode snapshot = Snapshot();
    // Taken only after Snapshot has released m_cfgMutex. ReadCfgFile takes the two in the order
    // file, configuration, so holding them the other way round here could deadlock.
    std::lock_guard<std::mutex> lock(m_fileMutex);
    // Written on the calling thread when it waits anyway: the caller may itself be a pool thread.
    if (waitDone)
        m_store->StoreNow(snapshot.DocumentText(CfgStore::kDocumentType));
    else
        m_store->Store(std::move(snapshot));
    return 0;
}

// Builds the row for an element and those of everything nested in it, and returns whether a wave
// was among them. Ids are drawn from readCounter, which the caller shares among all elements of
// the file.
bool WavesCfg::ReadTreeElement(const CfgXmlNode &element, CfgObject *enclosing, int *readCounter)
{
    struct Frame
    {
        const CfgXmlNode *element;
        CfgObject *enclosing;
        int depth;
    };
    // Set by waves at any depth, so a group containing only waves counts too.
    bool waves = false;
    // Iterative, so the depth bound is the only limit on nesting.
    QVector<Frame> stack{{&element, enclosing, 0}};
    while (!stack.isEmpty()) {
        const Frame frame = stack.takeLast();
        const QString &tag = frame.element->Tag();
        CfgObject *parent = frame.enclosing;
        CfgObject *object = nullptr;
        // Inside a wave the tag does not matter: each nested element other than "Analog" is a bit
        // or member of the bus and becomes a wave.
        const bool inWave = qobject_cast<WaveCfg *>(parent) != nullptr;
        if (tag == QLatin1String("Wave") || inWave)
            object = new WaveCfg;
        else if (tag == QLatin1String("Separator"))
            object = new SeparatorCfg;
        else if (tag == QLatin1String("Group"))
            object = new GroupCfg;
        else
            continue;
        // The counter and id are in place before the attributes are read.
        object->SetIdCounter(GetIdCounter());
        object->SetObjectId((*readCounter)++);
        object->ReadAttributes(*frame.element);
        waves = waves || object->GetObjectType() == Wave;
        // A top-level wave has no parent; groups and separators name the root.
        object->SetParentObject(parent == this && object->GetObjectType() == Wave ? nullptr : parent);
        object->SetIndentLevel(object->GetObjectType() == Separator ? 0
                                                                     : parent->GetIndentLevel() + 1);
        parent->GetChildren()->append(object);
        // Separators take no children. The outermost row has depth 0, so a row at depth 63 is
        // still read but its children are not, which gives 64 levels.
        if (object->GetObjectType() == Separator || frame.depth + 1 >= MaxReadDepth)
            continue;
        // Children are pushed in reverse so they are read, and numbered, in document order.
        const std::vector<CfgXmlNode> &children = frame.element->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            // This element holds the analog settings, which WaveCfg::ReadAttributes has already
            // read.
            if (object->GetObjectType() == Wave && child->Tag() == QLatin1String("Analog"))
                continue;
            // The frame points into the parsed elements, so these must stay unchanged until the
            // stack is empty.
            stack.append({&*child, object, frame.depth + 1});
        }
    }
    return waves;
}

// Replaces the widths read from the file by those of the database, for shown and hidden waves
// alike. A wave keeps its width if its signal is unknown or the definition gives 0.
void WavesCfg::TakeWidthsFromDatabase()
{
    auto take = [this](WaveCfg *wave) {
        const SignalDefinition *definition = m_sdfIntf->GetSignalDefinition(wave->GetSignalId());
        if (definition != nullptr && definition->GetWidthInBits() > 0)
            wave->SetWidth(int(definition->GetWidthInBits()));
    };
    ForEachWave(this, take);
    for (WaveCfg *wave : m_hiddenWaves->Waves())
        take(wave);
}

// Replaces the configuration by the content of the file. If the file cannot be opened or parsed,
// it returns before ClearAll and the present configuration stays. If it parses but holds no wave,
// the result is -1 although the old configuration has been replaced.
int WavesCfg::ReadCfgFile()
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    // A store still in progress must finish first, or an older or incomplete file could be read.
    WaitCfgIoDone();
    int error = 0;
    VelFile *file = CreateCfgVelFile(&error);
    if (file == nullptr)
        return error;
    if (!file->open(QIODevice::ReadOnly | QIODevice::Text)) {
        delete file;
        return -1;
    }
    const QByteArray bytes = file->readAll();
    file->close();
    delete file;
    // Parsed into plain elements in one pass: a DOM document takes time in the square of the
    // nesting. Rows nest at most MaxReadDepth deep below the document element, their "Analog"
    // elements one further.
    CfgXmlNode top;
    if (bytes.isEmpty() || !CfgXmlNode::Parse(bytes, MaxReadDepth + 1, &top))
        return -1;

    m_sdfIntf->Lock(false);
    // Cleared before the counts are copied, because ClearAll sets them to 0. The copies are made
    // under one database lock so that they belong together.
    ClearAll(true);
    m_nrOfSamples = m_sdfIntf->GetNrOfSamples();
    m_nrOfCaptures = m_sdfIntf->GetNrOfCaptures();
    m_samplesPerCapture = m_sdfIntf->GetSamplesPerCapture();
    m_triggerPosition = m_sdfIntf->GetTriggerPosition();
    m_sdfIntf->Unlock();

    // Shared by hidden waves and rows, so that no id is given out twice within the file.
    int readCounter = 1;
    // Becomes true with the first wave and stays so. For rows, ReadTreeElement stands on the left
    // of the ||, as otherwise the elements after the first wave would be skipped.
    bool found = false;
    {
        std::lock_guard<std::recursive_mutex> cfgLock(m_cfgMutex);
        for (const CfgXmlNode &element : top.Children()) {
            const QString &tag = element.Tag();
            if (tag == QLatin1String("Global")) {
                if (element.HasAttribute(QStringLiteral("ShortSignalNames")))
                    m_shortSignalNames = CfgXml::ParseFlag(element.Attribute(QStringLiteral("ShortSignalNames")));
                if (element.HasAttribute(QStringLiteral("FirstSample")))
                    m_firstSample = CfgXml::ParseUnsigned(element.Attribute(QStringLiteral("FirstSample")));
                if (element.HasAttribute(QStringLiteral("LastSample")))
                    m_lastSample = CfgXml::ParseUnsigned(element.Attribute(QStringLiteral("LastSample")));
            } else if (tag == QLatin1String("SdfActionList")) {
                m_actionTree->ReadXml(element);
            } else if (tag == QLatin1String("HiddenWaves")) {
                m_hiddenWaves->ReadXml(&readCounter, element);
                // Only a list that holds a wave counts: the writer leaves an empty list out, so
                // a file of nothing else would be taken now and refused once written back.
                found = found || m_hiddenWaves->Count() > 0;
            } else if (tag == QLatin1String("Wave") || tag == QLatin1String("Separator")
                       || tag == QLatin1String("Group")) {
                // A wave anywhere in the tree will do: a configuration whose waves all lie in
                // groups is one the writer writes.
                found = ReadTreeElement(element, this, &readCounter) || found;
            }
        }
        // Done after the loop, since rows and hidden waves may come in any order in the file.
        TakeWidthsFromDatabase();
    }
    // The list must be rebuilt first, as only displayed rows are measured.
    UpdateDisplayedObjects();
    UpdateTextWidths();
    return found ? 0 : -1;
}
