#pragma once

#include "import/VcdIdTable.h"
#include "import/VcdLineReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class EncSignalDefinitionList;
class InputSignalsEncoder;
class SamplesInfo;
class VcdChunk;
class VcdScopeTree;
class VcdSignalBuf;
class VcdSignalBufWithCache;

// Converts a Value Change Dump file into a new signal database. Bit vectors and scalars are read
// (x, z and every character other than 1 read as 0); real and string values are refused. The
// times of the file are taken as sample numbers; the time scale is not applied. A variable
// declared bit by bit ("$var wire 1 i d [0] $end", ...) becomes one bus.
class VcdReader : public QObject
{
    Q_OBJECT

public:
    // The widest value a variable may have, in bits.
    static constexpr qint32 kMaxWidth = 16384;

    explicit VcdReader(QObject* parent = nullptr);
    ~VcdReader() override;

    void SetFiles(const QString& vcdPath, const QString& sdfPath);
    // Bytes of the value section parsed as one piece (kPieceBytes unless set; tests set a few to
    // put piece ends everywhere).
    static constexpr size_t kPieceBytes = 512 * 1024;
    void SetPieceBytes(size_t bytes) { m_pieceBytes = qMax<size_t>(1, bytes); }
    // 0 on success or after Abort (IsAborted is then true); -1 when the VCD file cannot be read,
    // a line is refused or the database cannot be written (ErrorText then names the line or the
    // database).
    int Import();
    // May be called from any thread while Import runs.
    void Abort();
    bool IsAborted() const { return m_aborted.load(); }
    QString ErrorText() const { return m_errorText; }

signals:
    void ProgressValue(quint8 percent);
    void ProgressText(const QString& text);
    void ProgressBusy(bool busy);

private:
    // Reads the next line into m_line; false at the end of the file or on a line too long.
    bool ReadLine();
    void Convert();
    int OpenAndParseHeader();
    bool ParseHeader();
    bool ParseStatement(const QVector<QByteArray>& words, bool complete);
    bool ParseVar(const QVector<QByteArray>& words, int count);
    int OpenEncoder();
    bool ParseValues();
    bool ApplyChunk(const VcdChunk& chunk);
    void ApplyVector(const VcdIdTable::Entry& entry, const quint8* bits, quint32 length);
    void ApplyScalar(const VcdIdTable::Entry& entry, quint8 one);
    void SetBusBit(const VcdIdTable::Target& target, bool one);
    void StoreValue(VcdSignalBuf* buffer, const quint8* value);
    bool FlushPendingBuses();
    bool HandOver(VcdSignalBuf* buffer);
    // Hands every buffer holding values to the encoder.
    bool HandOverHeld();
    bool HandOverAll();
    int FinishImport();
    void CloseFiles();

    void RefuseLine(quint64 lineNr, const char* begin, const char* end, bool tooLong);
    void RefuseHeader(quint64 lineNr, const QString& statement,
                      const QString& message = QStringLiteral("Syntax error.\n"));
    void SetWriteError();

    size_t m_pieceBytes = kPieceBytes;
    QString m_vcdPath;
    QString m_sdfPath;
    VcdLineReader m_file;
    std::unique_ptr<VcdScopeTree> m_tree;
    bool m_definitionsEnded = false;
    quint64 m_time = 0;
    VcdIdTable m_ids;
    std::vector<std::unique_ptr<VcdSignalBuf>> m_buffers;
    std::vector<VcdSignalBufWithCache*> m_pendingBuses;
    // Buffers that got values since they were last handed over, and the bytes of those values.
    std::vector<VcdSignalBuf*> m_holding;
    qint64 m_heldBytes = 0;
    std::unique_ptr<InputSignalsEncoder> m_encoder;
    std::unique_ptr<EncSignalDefinitionList> m_definitions;
    std::unique_ptr<SamplesInfo> m_samplesInfo;
    std::vector<quint8> m_value;
    std::vector<quint8> m_masked;
    const char* m_lineBegin = nullptr;
    const char* m_lineEnd = nullptr;
    bool m_readError = false;
    quint64 m_lineCount = 0;
    quint8 m_percent = 0;
    qint64 m_progressPositions[100] = {};
    std::atomic<bool> m_aborted{false};
    bool m_failed = false;
    bool m_writeFailed = false;
    QString m_errorText;
};
