#pragma once

#include "foundation/messages/VelLog.h"
#include "sigdb/read/SignalValueRequest.h"

#include <QList>
#include <QObject>
#include <QVector>

#include <atomic>
#include <memory>
#include <mutex>

class CfgFile;
class SdfFile;
class SignalDataBaseDecoder;
struct FileIndexLists;
class SignalDefinition;
class SignalStream;
class SignalValue;

// The viewer's door to one open signal database: owns the file object, the decoder and the name
// of the wave configuration file beside it; serialises every reader behind one recursive lock
// and the one shared value request; answers the capture's figures; runs the jobs that derive
// signals (swapped copy, bus of bits, bits of a bus) unless their result exists already.
class SdfIntf : public QObject
{
    Q_OBJECT

public:
    SdfIntf();
    ~SdfIntf() override;

    // Takes the file over (the current one again keeps it). 0, or the reader's result.
    int Open(SdfFile *file);
    int Reopen();
    void Close();
    bool IsOpen() const { return m_decoder != nullptr; }
    SdfFile *GetSdfFile() const { return m_file; }
    CfgFile *GetCfgFile() const { return m_cfgFile; }
    int CreateDecoder();
    // "<name up to its last .sdf>.cfg"; without ".sdf" the name gets "cfg" appended.
    static QString MakeCfgFileName(const QString &databaseName);

    void Lock(bool keepBlockCache);
    // Lock without waiting: false when another thread holds the database.
    bool TryLock(bool keepBlockCache);
    void Unlock();
    // Whether a reader waits for the lock now: a long reader that gives the lock up between
    // batches (the value search) lets it go first instead of taking the lock straight back.
    bool ReadersWaiting() const { return m_waiting.load() > 0; }

    quint64 GetNrOfSamples() const;
    quint64 GetNrOfCaptures() const;
    quint64 GetTriggerPosition() const;
    // 0 without captures.
    quint64 GetSamplesPerCapture() const;
    const SignalDefinition *GetSignalDefinition(quint32 id) const;
    QList<SignalDefinition *> GetSignalDefinitions() const;
    quint8 GetMaxFoldingLevel(quint32 id) const;
    // The open file's block index for decoders of their own on the same file (null when none is
    // open); hold the lock while taking it.
    std::shared_ptr<const FileIndexLists> ShareIndex();
    bool AllSignalsExist(const QVector<quint32> &ids) const;
    qint64 PreviousTriggerSample(qint64 sample) const;
    qint64 NextTriggerSample(qint64 sample) const;

    // The value request: hold the lock for the whole sequence.
    const SignalDefinition *SelectSignal(quint32 id);
    void SetFoldingLevel(quint8 level) { m_request.level = level; }
    quint8 GetFoldingLevel() const { return m_request.level; }
    SignalValue *GetValue(quint64 sample);
    SignalValue *GetNextValue();
    SignalValue *GetPreviousValue();
    SignalValue *GetCurrentValue() const;
    SignalValue *ReselectSignal(quint32 id);
    // The signal's changes at the folding level for one walk forward, read past the block cache
    // (see SignalStream); null without a database or signal. Hold the lock while using it; it
    // must not outlive the open file.
    std::unique_ptr<SignalStream> OpenStream(quint32 id);

    // 0, or the engine's result. changed (when given) tells whether the engine ran.
    int SwapBus(quint32 src, quint32 &dst, qint8 *progress, bool *changed);
    int CreateBus(const QVector<quint32> &srcIds, quint32 &dst, qint8 *progress, bool *changed);
    int SplitBus(quint32 src, QVector<quint32> &dsts, qint8 *progress, bool *changed);
    bool FindSwappedCopy(quint32 src, quint32 &dst) const;
    bool FindCreatedBus(const QVector<quint32> &srcIds, quint32 &dst) const;
    bool FindSplitBits(quint32 src, QVector<quint32> &dsts) const;
    bool FindBusOfMembers(const QVector<quint32> &ids, quint32 &id) const;

signals:
    void Log(const QString &text, VelLog::MessageType type, bool msgBox);
    void Log(const QString &text, VelLog::MessageType type);
    void Log(const QString &text);

private:
    // Open and Close take the lock this way: on the GUI thread while serving its events.
    void LockServingEvents();
    bool TriggerSampleNear(qint64 sample, int step, qint64 *trigger) const;
    // The signal a swapped copy was made from, 0 when the definition is no swapped copy.
    static quint32 SwapSourceOf(const SignalDefinition *definition);

    SignalDataBaseDecoder *m_decoder = nullptr;
    std::recursive_mutex m_mutex;
    std::atomic<int> m_waiting{0};
    SdfFile *m_file = nullptr;
    CfgFile *m_cfgFile = nullptr;
    SignalValueRequest m_request;
    const SignalDefinition *m_selected = nullptr;
};
