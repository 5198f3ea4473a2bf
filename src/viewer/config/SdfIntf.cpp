/*
 * Owns a signal database file, the decoder that reads it and the matching configuration file, and
 * serialises access to them. Open builds a new decoder; SelectSignal or ReselectSignal then sets
 * the signal, GetValue asks for a sample, and GetNextValue and GetPreviousValue go on from the
 * decoder's own position. Request and position are shared and the getters take no lock, so callers
 * on several threads hold Lock for the whole sequence. The bus actions lock by themselves. Without
 * a decoder the value and count getters return null or 0.
 */
#include "viewer/config/SdfIntf.h"

#include <QCoreApplication>
#include <QThread>

#include "sigdb/actions/SdfActionsEngine.h"
#include "sigdb/format/SdfFormat.h"
#include "sigdb/read/SdfFile.h"
#include "sigdb/read/SdfFileRemote.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalStream.h"
#include "viewer/config/file/CfgFileLocal.h"
#include "viewer/config/file/CfgFileRemote.h"

SdfIntf::SdfIntf() = default;

SdfIntf::~SdfIntf()
{
    // Removes the decoder while the file it was opened on still exists; Close leaves m_file alone.
    Close();
    delete m_cfgFile;
    delete m_file;
}

// Takes ownership of file. On failure the decoder and the configuration file are gone again, but
// m_file stays, so Reopen can try once more.
int SdfIntf::Open(SdfFile *file)
{
    // Not under a reader that is between its Lock and Unlock.
    LockServingEvents();
    // The mutex is already held here; adopt_lock makes the guard release it without locking again.
    std::lock_guard<std::recursive_mutex> lock(m_mutex, std::adopt_lock);
    delete m_cfgFile;
    m_cfgFile = nullptr;
    // Reopen passes m_file itself, which must not be deleted.
    if (file != m_file) {
        delete m_file;
        m_file = file;
    }
    CreateDecoder();
    const int result = m_decoder->Open(m_file);
    const QString name = m_file != nullptr ? m_file->getFileName() : QString();
    if (!name.isEmpty()) {
        CfgFile *cfg = nullptr;
        if (auto *remote = dynamic_cast<SdfFileRemote *>(m_file)) {
            auto *remoteCfg = new CfgFileRemote;
            remoteCfg->SetRemoteService(remote->GetRemoteService());
            cfg = remoteCfg;
        } else {
            cfg = new CfgFileLocal;
        }
        cfg->setFileName(MakeCfgFileName(name));
        m_cfgFile = cfg;
    }
    // Close locks again on this thread, which the recursive mutex allows.
    if (result != 0)
        Close();
    return result;
}

int SdfIntf::Reopen()
{
    return Open(m_file);
}

void SdfIntf::Close()
{
    // Not under a reader that is between its Lock and Unlock.
    LockServingEvents();
    std::lock_guard<std::recursive_mutex> lock(m_mutex, std::adopt_lock);
    delete m_decoder;
    m_decoder = nullptr;
    m_selected = nullptr;
    delete m_cfgFile;
    m_cfgFile = nullptr;
}

// The selected definition came from the old decoder, so it is dropped along with it. The log
// signal has to be connected anew for each decoder.
int SdfIntf::CreateDecoder()
{
    delete m_decoder;
    m_selected = nullptr;
    m_decoder = new SignalDataBaseDecoder;
    connect(m_decoder, &SignalDataBaseDecoder::Log, this,
            qOverload<const QString &, VelLog::MessageType, bool>(&SdfIntf::Log));
    m_request.level = 0;
    return 0;
}

// Replaces what follows the last dot of ".sdf": "wave.sdf" is cut to "wave." and becomes
// "wave.cfg". The match is case-sensitive.
QString SdfIntf::MakeCfgFileName(const QString &databaseName)
{
    QString name = databaseName;
    const int at = name.lastIndexOf(QLatin1String(".sdf"));
    if (at >= 0)
        name.truncate(at + 1);
    return name + QLatin1String("cfg");
}

void SdfIntf::Lock(bool keepBlockCache)
{
    // Trying first keeps m_waiting a count of the threads that really have to wait.
    if (!m_mutex.try_lock()) {
        ++m_waiting;
        m_mutex.lock();
        --m_waiting;
    }
    // Set under the mutex, so the choice belongs to this holder until Unlock turns it off.
    if (m_decoder != nullptr)
        m_decoder->SetKeepBlockCache(&keepBlockCache);
}

void SdfIntf::LockServingEvents()
{
    // A reader may hold the lock while it waits for the GUI thread (a paint pass asking for a
    // scroll-bar update): the GUI thread keeps serving its events, user input excluded, until the
    // lock is free.
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        if (!m_mutex.try_lock()) {
            ++m_waiting;
            m_mutex.lock();
            --m_waiting;
        }
        return;
    }
    if (m_mutex.try_lock())
        return;
    ++m_waiting;
    // Blocking could deadlock with a reader that waits for this thread, hence the polling, with a
    // 100 microsecond sleep each round. Slots may run inside the loop, so Open and Close touch the
    // members only after this returns.
    while (!m_mutex.try_lock()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::usleep(100);
    }
    --m_waiting;
}

// On false nothing was locked, and Unlock must not be called.
bool SdfIntf::TryLock(bool keepBlockCache)
{
    if (!m_mutex.try_lock())
        return false;
    if (m_decoder != nullptr)
        m_decoder->SetKeepBlockCache(&keepBlockCache);
    return true;
}

void SdfIntf::Unlock()
{
    // Turned off before the mutex is released, since the next holder may set it at once.
    if (m_decoder != nullptr) {
        const bool keep = false;
        m_decoder->SetKeepBlockCache(&keep);
    }
    m_mutex.unlock();
}

quint64 SdfIntf::GetNrOfSamples() const
{
    const SamplesInfo *info = m_decoder ? m_decoder->GetSamplesInfo() : nullptr;
    return info ? info->GetNrOfSamples() : 0;
}

quint64 SdfIntf::GetNrOfCaptures() const
{
    const SamplesInfo *info = m_decoder ? m_decoder->GetSamplesInfo() : nullptr;
    return info ? info->GetNrOfCaptures() : 0;
}

quint64 SdfIntf::GetTriggerPosition() const
{
    const SamplesInfo *info = m_decoder ? m_decoder->GetSamplesInfo() : nullptr;
    return info ? info->GetTriggerPosition() : 0;
}

quint64 SdfIntf::GetSamplesPerCapture() const
{
    const quint64 captures = GetNrOfCaptures();
    // Whole division: 3000 samples in 3 captures give 1000. Without captures the test avoids a
    // division by zero.
    return captures == 0 ? 0 : GetNrOfSamples() / captures;
}

const SignalDefinition *SdfIntf::GetSignalDefinition(quint32 id) const
{
    return m_decoder ? m_decoder->GetSignalDefinition(id) : nullptr;
}

QList<SignalDefinition *> SdfIntf::GetSignalDefinitions() const
{
    return m_decoder ? m_decoder->GetSignalDefinitions().toList() : QList<SignalDefinition *>();
}

quint8 SdfIntf::GetMaxFoldingLevel(quint32 id) const
{
    return m_decoder ? m_decoder->GetMaxFoldingLevel(id) : 0;
}

std::shared_ptr<const FileIndexLists> SdfIntf::ShareIndex()
{
    return m_decoder ? m_decoder->ShareIndex() : nullptr;
}

bool SdfIntf::AllSignalsExist(const QVector<quint32> &ids) const
{
    if (ids.isEmpty())
        return true;
    return m_decoder != nullptr && m_decoder->AreSignalsDefined(ids);
}

// The trigger sample of the capture holding `sample` (step 0), or of the capture before or after it
// (step -1 / +1); false without captures or for captures taken without a trigger (a database
// of one capture has its trigger too).
bool SdfIntf::TriggerSampleNear(qint64 sample, int step, qint64 *trigger) const
{
    const quint64 captures = GetNrOfCaptures();
    const quint64 spc = GetSamplesPerCapture();
    // With 1000 samples per capture and trigger position 200, sample 2500 lies in capture 2: step
    // 0 gives 2200, step -1 gives 1200 and step 1 gives 3200. The result is not clipped to the
    // database; the callers check its range.
    if (captures == 0 || spc == 0 || GetTriggerPosition() == SdfFormat::kNoTrigger)
        return false;
    *trigger = qint64(spc) * (sample / qint64(spc) + step) + qint64(GetTriggerPosition());
    return true;
}

qint64 SdfIntf::PreviousTriggerSample(qint64 sample) const
{
    qint64 candidate = -1;
    if (!TriggerSampleNear(sample, 0, &candidate))
        return -1;
    // A trigger on the sample itself does not count: with the same numbers, 2200 leads to 1200.
    // From sample 100 the candidate 200 turns into -800, so the result is -1.
    if (candidate >= sample)
        TriggerSampleNear(sample, -1, &candidate);
    return candidate >= 0 && candidate <= sample ? candidate : -1;
}

qint64 SdfIntf::NextTriggerSample(qint64 sample) const
{
    qint64 candidate = -1;
    if (!TriggerSampleNear(sample, 0, &candidate))
        return -1;
    // From sample 2500 of 3000 the next candidate is 3200, past the last sample 2999, so the
    // result is -1.
    if (candidate <= sample)
        TriggerSampleNear(sample, 1, &candidate);
    return candidate <= qint64(GetNrOfSamples()) - 1 && candidate >= sample ? candidate : -1;
}

// Only notes the id and looks up the definition; the decoder gets the id with the next GetValue.
const SignalDefinition *SdfIntf::SelectSignal(quint32 id)
{
    m_request.signalId = id;
    m_selected = GetSignalDefinition(id);
    return m_selected;
}

SignalValue *SdfIntf::GetValue(quint64 sample)
{
    m_request.sample = sample;
    return m_decoder ? m_decoder->GetValue(&m_request) : nullptr;
}

SignalValue *SdfIntf::GetNextValue()
{
    const qint64 noLimit = -1;
    return m_decoder ? m_decoder->GetNextValue(&noLimit) : nullptr;
}

SignalValue *SdfIntf::GetPreviousValue()
{
    const qint64 noLimit = -1;
    return m_decoder ? m_decoder->GetPreviousValue(&noLimit) : nullptr;
}

SignalValue *SdfIntf::GetCurrentValue() const
{
    return m_decoder ? m_decoder->GetCurrentValue() : nullptr;
}

// Unlike SelectSignal, this calls the decoder at once and leaves m_selected unchanged.
SignalValue *SdfIntf::ReselectSignal(quint32 id)
{
    m_request.signalId = id;
    return m_decoder ? m_decoder->SelectSignal(&m_request) : nullptr;
}

std::unique_ptr<SignalStream> SdfIntf::OpenStream(quint32 id)
{
    return m_decoder ? m_decoder->OpenStream(id, m_request.level) : nullptr;
}

// Returns 0 for a signal that is not a swapped copy. A nonzero copy source id takes precedence
// over the source id.
quint32 SdfIntf::SwapSourceOf(const SignalDefinition *definition)
{
    if (definition == nullptr || (definition->GetFlags() & SignalDefinition::KindSwappedCopy) == 0)
        return 0;
    return definition->GetCopySourceId() != 0 ? definition->GetCopySourceId()
                                              : definition->GetSourceId();
}

bool SdfIntf::FindSwappedCopy(quint32 src, quint32 &dst) const
{
    const SignalDefinition *source = GetSignalDefinition(src);
    if (source == nullptr)
        return false;
    // Swapping a signal that is already swapped leads back to its source, so no new one is needed.
    if (source->GetFlags() & SignalDefinition::KindSwappedOrder) {
        dst = SwapSourceOf(source);
        return dst != 0;
    }
    for (const SignalDefinition *d : GetSignalDefinitions()) {
        if (SwapSourceOf(d) != src)
            continue;
        // A dst of 0 accepts the copy and receives its id; another value must equal it. The first
        // match decides.
        if (dst == 0) {
            dst = d->GetId();
            return true;
        }
        return dst == d->GetId();
    }
    return false;
}

bool SdfIntf::FindCreatedBus(const QVector<quint32> &srcIds, quint32 &dst) const
{
    quint32 found = 0;
    if (!FindBusOfMembers(srcIds, found))
        return false;
    if (dst == 0) {
        dst = found;
        return true;
    }
    return dst == found;
}

bool SdfIntf::FindSplitBits(quint32 src, QVector<quint32> &dsts) const
{
    const SignalDefinition *source = GetSignalDefinition(src);
    if (source == nullptr)
        return false;
    const QVector<quint32> members = source->GetMemberList();
    // Members that no longer all exist cannot serve as the result of a split.
    if (members.isEmpty() || !AllSignalsExist(members))
        return false;
    if (dsts.isEmpty()) {
        dsts = members;
        return true;
    }
    return dsts == members;
}

// Order counts: a bus with members {3, 4} does not match {4, 3}. The first match wins.
bool SdfIntf::FindBusOfMembers(const QVector<quint32> &ids, quint32 &id) const
{
    if (ids.isEmpty())
        return false;
    for (const SignalDefinition *d : GetSignalDefinitions()) {
        if (d->GetMemberList() == ids) {
            id = d->GetId();
            return true;
        }
    }
    return false;
}

namespace {
QVector<int> ToInt(const QVector<quint32> &ids)
{
    QVector<int> out;
    out.reserve(ids.size());
    for (quint32 id : ids)
        out.append(int(id));
    return out;
}
} // namespace

// An existing copy is reused, with result 0 and changed false. Otherwise the engine runs, and
// changed becomes true whatever its result. Without a decoder the result is -1.
int SdfIntf::SwapBus(quint32 src, quint32 &dst, qint8 *progress, bool *changed)
{
    if (changed != nullptr)
        *changed = false;
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_decoder == nullptr)
        return -1;
    if (FindSwappedCopy(src, dst))
        return 0;
    SdfActionsEngine engine(m_decoder);
    const int source = int(src);
    int destination = int(dst);
    const int result = engine.SwapBus(&source, &destination, progress);
    dst = quint32(destination);
    if (changed != nullptr)
        *changed = true;
    return result;
}

int SdfIntf::CreateBus(const QVector<quint32> &srcIds, quint32 &dst, qint8 *progress, bool *changed)
{
    if (changed != nullptr)
        *changed = false;
    // Held over both the search and the creation, so two callers cannot both miss the bus and
    // create it twice.
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_decoder == nullptr)
        return -1;
    if (FindCreatedBus(srcIds, dst))
        return 0;
    SdfActionsEngine engine(m_decoder);
    const QVector<int> sources = ToInt(srcIds);
    int destination = int(dst);
    const int result = engine.CreateBus(&sources, &destination, progress);
    dst = quint32(destination);
    if (changed != nullptr)
        *changed = true;
    return result;
}

int SdfIntf::SplitBus(quint32 src, QVector<quint32> &dsts, qint8 *progress, bool *changed)
{
    if (changed != nullptr)
        *changed = false;
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    if (m_decoder == nullptr)
        return -1;
    if (FindSplitBits(src, dsts))
        return 0;
    SdfActionsEngine engine(m_decoder);
    const int source = int(src);
    QVector<int> destinations = ToInt(dsts);
    const int result = engine.SplitBus(&source, &destinations, progress);
    // The ids are rebuilt from the list handed to the engine, which it may have filled or changed.
    dsts.clear();
    for (int id : qAsConst(destinations))
        dsts.append(quint32(id));
    if (changed != nullptr)
        *changed = true;
    return result;
}
