#pragma once

#include "import/legacy/CWdfCommandsDecoder.h"
#include "import/legacy/CWdfDecodedBlock.h"
#include "import/legacy/CWdfSignalFromSnapshot.h"

#include <QMap>

#include <memory>

class WdfHeader;

// Decodes one block of a data file into a decoded block: time stamps, time offsets, snapshots
// and value records. Nothing past the block's bytes is read; a command cut off by the block end,
// or a value record naming no definition of the file, ends the block with what was decoded.
class CWdfDataBlockDecoderBase
{
public:
    virtual ~CWdfDataBlockDecoderBase() = default;

    void Init(const WdfHeader* header, quint32 signalId, quint32 level);
    // Appends the lists of `length` block bytes to a reset decoded block. False when the block
    // was damaged (its rest was skipped).
    bool Decode(const quint8* bytes, quint32 length, CWdfDecodedBlock* block);
    // The sample of the list Decode would open first (0 when it would open none), without
    // decoding the rest.
    quint64 FirstSample(const quint8* bytes, quint32 length);

    const QMap<qint64, const WdfSignal*>& CodeMap() const { return m_codeMap; }
    quint32 SnapshotBytes() const { return m_snapshotBytes; }

protected:
    virtual std::unique_ptr<CWdfSignalFromSnapshotBase> NewSnapshotReader() const { return nullptr; }
    virtual std::unique_ptr<CWdfCommandsDecoder> NewCommandsDecoder() const { return nullptr; }

    const WdfHeader* m_header = nullptr;

private:
    bool Parse(const quint8* bytes, quint32 length, CWdfDecodedBlock* block, quint64* firstSample);

    std::unique_ptr<CWdfCommandsDecoder> m_commands;
    QMap<qint64, const WdfSignal*> m_codeMap;
    std::unique_ptr<CWdfSignalFromSnapshotBase> m_snapshotReader;
    quint32 m_snapshotBits = 0;
    quint32 m_snapshotBytes = 0;
};

class CWdfDataBlockDecoderRaw : public CWdfDataBlockDecoderBase
{
protected:
    std::unique_ptr<CWdfSignalFromSnapshotBase> NewSnapshotReader() const override;
    std::unique_ptr<CWdfCommandsDecoder> NewCommandsDecoder() const override;
};

class CWdfDataBlockDecoderFolded : public CWdfDataBlockDecoderBase
{
protected:
    std::unique_ptr<CWdfSignalFromSnapshotBase> NewSnapshotReader() const override;
    std::unique_ptr<CWdfCommandsDecoder> NewCommandsDecoder() const override;
};
