#pragma once

#include "foundation/messages/VelLog.h"
#include "viewer/config/document/FindSettings.h"
#include "viewer/config/document/RootCfg.h"

#include <QHash>
#include <QThread>
#include <QVector>

#include <mutex>

class CfgStore;
class CfgXmlNode;
class HiddenWaves;
class ObjectReorder;
class SdfActionTree;
class SdfIntf;
class VelFile;
class WaveCfg;
class WavesCfgGuiWorker;

// The display configuration of one open signal database: the root of the configuration tree
// with the database's figures, the recorded bus edits, the hidden waves, the saved viewer state,
// the find settings, the flat lists through which the views see the tree, and the ".cfg" file
// beside the database. One document serves every database the panel opens in turn.
//
// Stores: the document is serialised on the calling thread (under the configuration mutex) and
// the bytes are written in the background, so edits never race the writer.
class WavesCfg : public RootCfg
{
    Q_OBJECT

public:
    explicit WavesCfg(SdfIntf *sdfIntf);
    ~WavesCfg() override;

    virtual void ClearAll(bool clearActions);
    virtual WavesCfg *AssignRoot(const CfgObject &other);

    void SetObjectReorder(ObjectReorder *reorder) { m_reorder = reorder; }
    ObjectReorder *GetObjectReorder() const { return m_reorder; }
    SdfIntf *GetSdfIntf() const { return m_sdfIntf; }
    SdfActionTree *GetSdfActionTree() const { return m_actionTree; }
    HiddenWaves *GetHiddenWaves() const { return m_hiddenWaves; }
    FindSettings *GetFindSettings() { return &m_findSettings; }
    std::recursive_mutex &ConfigurationMutex() { return m_cfgMutex; }

    quint64 GetNrOfSamples() const { return m_nrOfSamples; }
    void SetNrOfSamples(const quint64 &value) { m_nrOfSamples = value; }
    quint64 GetNrOfCaptures() const { return m_nrOfCaptures; }
    void SetNrOfCaptures(const quint64 &value) { m_nrOfCaptures = value; }
    quint64 GetSamplesPerCapture() const { return m_samplesPerCapture; }
    void SetSamplesPerCapture(const quint64 &value) { m_samplesPerCapture = value; }
    quint64 GetTriggerPosition() const { return m_triggerPosition; }
    void SetTriggerPosition(const quint64 &value) { m_triggerPosition = value; }
    bool GetSnapToTransition() const { return m_snapToTransition; }
    void SetSnapToTransition(const bool &value) { m_snapToTransition = value; }
    bool GetShortSignalNames() const { return m_shortSignalNames; }
    void SetShortSignalNames(const bool &value) { m_shortSignalNames = value; }
    quint64 GetFirstSample() const { return m_firstSample; }
    void SetFirstSample(const quint64 &value) { m_firstSample = value; }
    quint64 GetLastSample() const { return m_lastSample; }
    void SetLastSample(const quint64 &value) { m_lastSample = value; }

    void UpdateDisplayedObjects();
    QVector<CfgObject *> *GetDisplayedObjects() { return &m_displayedObjects; }
    void UpdateVerticalOffsets();
    void UpdateTextWidths();
    QVector<CfgObject *> GetSelectedObjects();
    QVector<CfgObject *> GetSelectedObjectVector();
    QVector<CfgObject *> GetVisibleObjects() const { return m_visibleObjects; }
    void SetVisibleObjects(const QVector<CfgObject *> &objects) { m_visibleObjects = objects; }
    QVector<WaveCfg *> GetVisibleWaves() const;
    CfgObject *FindObjectById(const int &id) const;
    CfgObject *NextDisplayedObject(CfgObject *object) const;
    CfgObject *PreviousDisplayedObject(CfgObject *object) const;
    bool HasWaves() const;
    // The first wave of the signal anywhere in the tree (also below collapsed nodes), else the
    // hidden wave of the signal; null when neither shows it.
    WaveCfg *FindWaveBySignalId(const int &signalId) const;
    // The first wave of the signal in the tree, hidden waves not searched.
    WaveCfg *FindShownWaveBySignalId(const int &signalId) const;
    void DumpObjects() const;

    // The ".cfg" file. Reading gives 0, or -1 when the file cannot be read, is not well-formed
    // XML, or holds no wave (none in the tree, no hidden waves); then the document is left as it
    // was unless the file held rows without a wave.
    int ReadCfgFile();
    int StoreCfg(bool waitDone);
    void WaitCfgIoDone();
    bool CfgFileExists();
    VelFile *CreateCfgVelFile(int *error) const;
    // The file's text for the document as it is now.
    QByteArray SerializeCfg();
    // The file's content as it is now, taken under the configuration mutex.
    CfgXmlNode Snapshot();

    // Reconciliation with the database; each sets *changed when it changed the document.
    int ReconcileWithDatabase(bool *changed);
    int RemoveRenamedSignals(bool *changed);
    int AddMissingSignals(bool *changed);
    int PruneSdfActions(bool *changed);
    int RemoveMissingWaves(bool *changed);
    int ApplySdfActions(qint8 *progress, bool *changed);

signals:
    void Log(const QString &text, VelLog::MessageType type, bool msgBox);

private:
    using SignalIndex = QHash<quint32, WaveCfg *>;
    // First wave per signal id in the tree (pre-order), then the hidden waves not yet indexed.
    SignalIndex BuildSignalIndex(bool withHidden) const;
    // Reads a row element and its rows below; whether a wave was among them.
    bool ReadTreeElement(const CfgXmlNode &element, CfgObject *enclosing, int *readCounter);
    // Takes the objects out of the tree and deletes them (through the reorderer when set).
    void DeleteObjects(const QVector<CfgObject *> &objects);
    // Widths come from the signal definitions, never from the file.
    void TakeWidthsFromDatabase();

    SdfActionTree *m_actionTree;
    HiddenWaves *m_hiddenWaves;
    std::recursive_mutex m_cfgMutex;
    quint64 m_nrOfSamples = 0;
    quint64 m_nrOfCaptures = 0;
    quint64 m_samplesPerCapture = 0;
    quint64 m_triggerPosition = 0;
    bool m_snapToTransition = true;
    bool m_shortSignalNames = false;
    quint64 m_firstSample = 0;
    quint64 m_lastSample = 0;
    FindSettings m_findSettings;
    SdfIntf *m_sdfIntf;
    ObjectReorder *m_reorder = nullptr;
    QVector<CfgObject *> m_displayedObjects;
    QVector<CfgObject *> m_visibleObjects;
    std::mutex m_fileMutex;
    CfgStore *m_store;
    QThread *m_mainThread;
    WavesCfgGuiWorker *m_guiWorker;
};
