#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// One signal definition of a legacy wave database: identifier (also its code inside the data
// files), name, width, parent, and the sizes derived from the width for values and snapshots.
class WdfSignal
{
public:
    using Code = std::array<quint8, 8>;

    // The variable-length code of a number: 7-bit groups, least significant first, bit 7 set on
    // every byte but the last. Returns the number of bytes (1 to 5 for 32 bits).
    static quint32 EncodeCode(quint32 value, Code* code);
    // Decodes one variable-length number from [*pos, end): at most 8 bytes. False when the
    // number runs past end (the position is then left unchanged).
    static bool DecodeNumber(const quint8** pos, const quint8* end, quint64* value);

    void SetId(quint32 id);
    void SetParent(quint32 parentId);
    void SetGeometry(quint32 width, quint32 firstBit, quint32 bitOffset);
    void SetEncoding(quint8 encoding) { m_encoding = encoding; }
    void SetSwap(quint32 swap) { m_swap = swap != 0 ? 1 : 0; }
    void SetSigned(quint32 isSigned) { m_signed = isSigned != 0 ? 1 : 0; }
    void SetHasParent(quint8 hasParent) { m_hasParent = hasParent != 0 ? 1 : 0; }
    void SetName(const QString& name) { m_name = name; }

    const QString& Name() const { return m_name; }
    quint32 Id() const { return m_id; }
    const Code& GetCode() const { return m_code; }
    quint32 CodeLength() const { return m_codeLength; }
    // The code bytes read as a little-endian number (what a value record names).
    qint64 CodeNumber() const;
    quint32 Width() const { return m_width; }
    quint32 ByteWidth() const { return m_byteWidth; }
    quint32 ValueBits() const { return m_valueBits; }
    quint32 ValueBytes() const { return m_valueBytes; }
    quint32 SnapshotBits() const { return m_snapshotBits; }
    quint32 FirstBit() const { return m_firstBit; }
    quint32 BitOffset() const { return m_bitOffset; }
    quint8 Encoding() const { return m_encoding; }
    quint8 Swap() const { return m_swap; }
    quint8 Signed() const { return m_signed; }
    quint8 HasParent() const { return m_hasParent; }
    quint32 ParentId() const { return m_parentId; }
    const Code& ParentCode() const { return m_parentCode; }
    quint32 ParentCodeLength() const { return m_parentCodeLength; }

private:
    QString m_name;
    quint32 m_id = 0;
    Code m_code{};
    quint32 m_codeLength = 0;
    quint32 m_width = 0;
    quint32 m_byteWidth = 0;
    quint32 m_valueBits = 0;
    quint32 m_valueBytes = 0;
    quint32 m_snapshotBits = 0;
    quint32 m_firstBit = 0;
    quint32 m_bitOffset = 0;
    quint8 m_encoding = 0;
    quint8 m_swap = 0;
    quint8 m_signed = 0;
    quint8 m_hasParent = 0;
    quint32 m_parentId = 0;
    Code m_parentCode{};
    quint32 m_parentCodeLength = 0;
};
