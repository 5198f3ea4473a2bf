#pragma once

#include "capture/download/CaptureExport.h"
#include "capture/download/SampleBlockBuffer.h"
#include "probe/packet/PacketDecoder.h"
#include "probe/packet/PacketType.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>

class CfgDBCaptureSettings;
class CfgDBDataGroup;
class CfgDBWaveViewer;
class EncSignalDefinitionList;
class SamplesEncoder;
class SamplesInfo;
class TolvexCfgAction;

// Turns the channel-7 block stream of one capture unit into that unit's signal database file.
// Each block is checked (checksum, running index), its column segments are regrouped into sample
// rows and the rows go to the encoder, a whole block in one write.
//
// Open and an aborting Finish run on the GUI thread; Packet_DDR3 and a normal Finish on the
// download worker. After Finish(true) has begun, packets still arriving are ignored.
class BlocksToSamples : public QObject
{
    Q_OBJECT

public:
    // Rows handed to the encoder in one write stay within one block, so at most this many.
    static constexpr quint32 kMaxBlockRows = SampleBlockBuffer::kMaxRows;

    BlocksToSamples();
    ~BlocksToSamples() override;

    void SetCaptureUnit(quint32 unit) { m_unit = unit; }
    void SetCaptureSettings(CfgDBCaptureSettings *settings) { m_captureSettings = settings; }
    void SetDataGroup(CfgDBDataGroup *group) { m_dataGroup = group; }
    void SetWaveViewer(CfgDBWaveViewer *viewer) { m_waveViewer = viewer; }
    void SetSampleWords(int words) { m_sampleWords = words; }
    void SetBlockRows(int rows) { m_blockRows = rows; }
    void SetNrOfCaptures(quint64 captures) { m_nrOfCaptures = captures; }
    // -1 for a run without a trigger.
    void SetTriggerPosition(qint64 position) { m_triggerPosition = position; }
    void SetExpectedSamples(quint64 samples) { m_expectedSamples = samples; }
    // The maker of automatic exports; none leaves automatic export off.
    void SetExportMaker(CaptureExportMaker maker) { m_exportMaker = std::move(maker); }

    // Chooses the output files in the project folder and opens the encoder. 0, or 0x80010301
    // when an encoder was still open (the new download goes ahead all the same).
    quint32 Open();
    // 0, 0x80020C01 (more rows than expected, or a packet longer than a packet can be),
    // 0x80020C02 (block index skipped) or 0x80020C03 (block checksum); a block whose header
    // fails a check is reported and still converted.
    quint32 Packet_DDR3(const PacketType *packet);
    // Closes the database (and removes it after an abort or an encoder failure) and the
    // automatic export (dropped after an abort; AutoExportFailed when it was not written, saying
    // where the database keeps the capture) and emits SdfEncodingDone, whose ok is false after an
    // abort, an encoder failure, missing rows or a block left unfinished. With the wave viewer
    // disabled the database is written too, and removed once the export is written whole (its
    // own failure then fails nothing). 0, 0x80010302 (nothing open) or 0x80010304 (a block was
    // left unfinished; the rows before it are kept).
    // A download that ends before its last sample (cutShort: why, as a stall or a lost packet)
    // is not the capture: its export is kept under a name that says it is partial, and
    // AutoExportFailed and StoreFailed say exactly how many samples each file keeps.
    quint32 Finish(bool abort, const QString &cutShort = QString());

    quint64 SamplesProduced() const { return m_samplesProduced; }
    quint64 ExpectedSamples() const { return m_expectedSamples; }
    bool AllSamplesReceived() const { return m_samplesProduced.load() == m_expectedSamples.load(); }
    bool EncoderFailed() const { return m_encoderFailed.load(); }
    // The database, which alone keeps the capture (no automatic export stands in for it), can no
    // longer be written: the rest of the download cannot be kept. Read by the download worker.
    bool DatabaseFailed() const { return m_encoderFailed.load() && m_databaseKeeps.load(); }

    // The file name the data group's name gives: one component, whatever the name holds.
    static QString GroupFileName(quint32 unit, const QString &groupName, const QString &suffix);

signals:
    void Log(QString text, uint level, bool msgBox);
    void Log(QString text, uint level);
    void SdfEncodingDone(uint unit, bool ok);
    // The automatic export of the download that ends was asked for and not written (its file
    // could not be created or written whole); emitted just before SdfEncodingDone.
    void AutoExportFailed(uint unit, QString reason);
    // The download that ends was not stored whole: its database could not be written (why, in the
    // system's words), or it ended before its last sample (why, and how much each file keeps).
    // Emitted just before SdfEncodingDone.
    void StoreFailed(uint unit, QString reason);

private:
    void ChooseFiles();
    void OpenEncoder();
    void ApplyAction(const TolvexCfgAction *action, EncSignalDefinitionList *definitions);
    quint32 CheckBlockHeader(quint32 header);
    quint32 HandOutBlock();
    void EncoderFailure(const QString &what);
    void CloseEncoder(bool abort);
    void DeleteEncoder();
    quint32 OpenAutoExport();
    enum class ExportEnd { Drop, Keep, KeepPart };
    // Ends the automatic export: drops its file, keeps it, or keeps it as a part of the capture
    // (*partial: the file, when written). True when an export was open, kept and written whole;
    // when a kept one was not written, failure (if given) says why.
    bool CloseAutoExport(ExportEnd end, QString *failure = nullptr, QString *partial = nullptr);
    bool ViewerDisabled() const;

    quint32 m_unit = 0;
    CfgDBCaptureSettings *m_captureSettings = nullptr;
    CfgDBDataGroup *m_dataGroup = nullptr;
    CfgDBWaveViewer *m_waveViewer = nullptr;
    quint64 m_nrOfCaptures = 0;
    qint64 m_triggerPosition = -1;

    CaptureExportMaker m_exportMaker;
    CaptureExport *m_exporter = nullptr;
    SamplesEncoder *m_encoder = nullptr;
    SamplesInfo *m_samplesInfo = nullptr;
    EncSignalDefinitionList *m_definitions = nullptr;
    PacketDecoder m_packetDecoder;

    int m_sampleWords = 1;
    int m_blockRows = 0;
    SampleBlockBuffer m_buffer;
    quint32 m_blockR = 0;
    int m_wordsLeft = 0;
    quint16 m_expectedIndex = 0;
    int m_columnsLeft = 0;
    // Read by the download worker between packets while a new download is being prepared.
    std::atomic<quint64> m_expectedSamples{0};
    std::atomic<quint64> m_samplesProduced{0};
    quint32 m_header = 0;
    bool m_lowHalfPending = false;
    // Set by the worker's writes, read by the thread that finishes.
    std::atomic<bool> m_encoderFailed{false};
    // Why the encoder failed (written before m_encoderFailed is set, read after).
    QString m_encoderError;
    // Fixed at Open: the database is the capture's only keeper (the viewer is not disabled).
    std::atomic<bool> m_databaseKeeps{true};

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_stopped{false};
};
