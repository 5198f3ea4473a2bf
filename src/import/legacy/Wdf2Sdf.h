#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <QSemaphore>

#include <atomic>
#include <mutex>
#include <memory>
#include <vector>

class CWdfDecoder;
class EncSignalDefinitionList;
class InputSignalsEncoder;
class SamplesInfo;

// Converts a legacy wave database (a folder with an .hdf header and .wdf data files) into a
// signal database, as one task on Qt's global thread pool. The end is reported by
// ConversionDone: 0, a legacy reader status, or -1 for a cancelled conversion or a database that
// could not be written. Nothing is left at the target after a failure.
class Wdf2Sdf : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 kBatch = 4096;
    // Decoded blocks a data file keeps while it is converted.
    static constexpr int kCachedBlocks = 4;

    explicit Wdf2Sdf(QObject* parent = nullptr);
    ~Wdf2Sdf() override;

    void SetHdfFile(const QString& path) { m_hdfPath = path; }
    void SetSdfFile(const QString& path) { m_sdfPath = path; }
    void Start();
    void Abort();
    // Runs the conversion on the calling thread and returns its status (Start runs this on the
    // pool); ConversionDone is emitted as its last act.
    qint32 Convert();

signals:
    void ConversionDone(qint32 status);
    void Progress(quint8 percent);
    void ProgressText(const QString& text);
    void ProgressBusy(bool busy);

private:
    qint32 OpenDecoder();
    qint32 OpenEncoder();
    qint32 ImportSignalDefinitions();
    qint32 ConvertData();
    qint32 ConvertSignal(quint32 legacyId, quint32 databaseId, quint32 width);
    bool Store(quint64 sample, const quint8* bytes);
    bool HandOver(quint32 count);
    qint32 CloseEncoder(qint32 status);
    qint32 WriteFailed();

    QString m_hdfPath;
    QString m_sdfPath;
    std::unique_ptr<CWdfDecoder> m_decoder;
    std::unique_ptr<InputSignalsEncoder> m_encoder;
    std::unique_ptr<EncSignalDefinitionList> m_definitions;
    std::unique_ptr<SamplesInfo> m_samplesInfo;
    QHash<qint32, quint32> m_idMap;
    std::atomic<bool> m_stop{false};
    std::mutex m_encoderMutex; // Abort against the encoder's end
    bool m_encoderOpen = false;
    bool m_started = false;
    QSemaphore m_finished; // released when the pool task has returned

    // The values of the signal being converted, handed to the encoder in batches.
    quint32 m_databaseId = 0;
    quint32 m_valueBytes = 0;
    quint8 m_lastMask = 0xFF;
    std::vector<quint8> m_values;
    std::vector<quint64> m_samples;
    quint32 m_count = 0;
};
