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
class VcdApplier;
class VcdChunk;
class VcdScopeTree;
class VcdSignalBuf;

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
    static constexpr size_t kPieceBytes = 256 * 1024;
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
    // Deals the signals out to the parts applied side by side.
    void ShareOutSignals();
    bool ParseValues();
    int FinishImport();
    void CloseFiles();

    static QString RefusalText(quint64 lineNr, const char* begin, const char* end, bool tooLong);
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
    std::vector<std::unique_ptr<VcdApplier>> m_appliers;
    std::vector<quint8> m_partOfEntry;
    std::unique_ptr<InputSignalsEncoder> m_encoder;
    std::unique_ptr<EncSignalDefinitionList> m_definitions;
    std::unique_ptr<SamplesInfo> m_samplesInfo;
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
