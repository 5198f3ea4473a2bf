#pragma once

#include <QString>
#include <QVarLengthArray>

// Description of one signal handed to the database encoders: its kind, name, id, the signal it is
// derived from, its member bits, its width and where its bit 0 sits in a sample row.
class EncSignalDefinition
{
public:
    using MemberList = QVarLengthArray<qint32, 256>;

    EncSignalDefinition() = default;

    qint32 GetFlags() const { return m_flags; }
    void SetFlags(qint32 flags) { m_flags = flags; }

    QString GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }

    qint32 GetId() const { return m_id; }
    void SetId(qint32 id) { m_id = id; }

    // -1 means that the signal has no source.
    qint32 GetSourceId() const { return m_sourceId; }
    void SetSourceId(qint32 id) { m_sourceId = id; }
    bool HasSourceId() const { return m_sourceId != -1; }

    qint32 GetWidth() const { return m_width; }
    // Also keeps the byte width, (width + 7) / 8.
    void SetWidth(qint32 width);
    qint32 GetByteWidth() const { return m_byteWidth; }

    qint32 GetBitOffset() const { return m_bitOffset; }
    // Also keeps the byte offset (bit offset / 8) and the bit in that byte (bit offset % 8).
    void SetBitOffset(qint32 bitOffset);
    qint32 GetByteOffset() const { return m_byteOffset; }
    qint32 GetBitInByte() const { return m_bitInByte; }

    MemberList GetMembers() const { return m_members; }
    void SetMembers(const MemberList &members) { m_members = members; }
    void AddMember(qint32 id) { m_members.append(id); }
    bool HasMembers() const { return !m_members.isEmpty(); }

private:
    qint32 m_flags = 1;
    QString m_name;
    qint32 m_id = 0;
    qint32 m_sourceId = 0;
    MemberList m_members;
    qint32 m_width = 0;
    qint32 m_byteWidth = 0;
    qint32 m_bitOffset = 0;
    qint32 m_byteOffset = 0;
    qint32 m_bitInByte = 0;
};
