#pragma once

#include <QString>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

// One signal of an open signal database: id, kind flags, width, name and its relations to other
// signals (the bus a bit was taken from, the bits a bus was built from, the signal a swapped copy
// copies). Kind flags: 0x1 bit, 0x2 bus, 0x4 bit of a bus, 0x8 bus built from bits, 0x10 swapped
// copy, 0x2000 swapped bit order, 0 member placeholder.
class SignalDefinition
{
public:
    enum Kind : quint32 {
        KindBit = 0x1,
        KindBus = 0x2,
        KindBitOfBus = 0x4,
        KindBusOfBits = 0x8,
        KindSwappedCopy = 0x10,
        KindSwappedOrder = 0x2000,
    };

    SignalDefinition();
    ~SignalDefinition();
    SignalDefinition(const SignalDefinition &) = delete;
    SignalDefinition &operator=(const SignalDefinition &) = delete;

    quint32 GetFlags() const { return m_flags; }
    void SetFlags(quint32 flags) { m_flags = flags; }
    quint32 GetId() const { return m_id; }
    void SetId(quint32 id) { m_id = id; }
    quint32 GetSourceId() const { return m_sourceId; }
    void SetSourceId(quint32 id) { m_sourceId = id; }
    quint32 GetCopySourceId() const { return m_copySourceId; }
    void SetCopySourceId(quint32 id) { m_copySourceId = id; }
    QString GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    quint32 GetWidthInBits() const { return m_widthBits; }
    void SetWidthInBits(quint32 width);
    qint32 GetWidthInBytes() const { return m_widthBytes; }
    bool IsSwapped() const { return m_swapped; }
    void SetSwapped(bool swapped) { m_swapped = swapped; }
    bool HasSourceId() const { return m_sourceId != 0; }
    static bool IsBusOfBits(quint32 flags) { return (flags & KindBusOfBits) != 0; }

    bool HasMembers() const { return !m_members.empty(); }
    QVector<quint32> GetMemberList() const { return m_memberList; }
    SignalDefinition *FindMember(quint32 id) const;

    // Takes ownership of the member in every case. A placeholder (flags 0) under the same id is
    // replaced; a real member already held keeps its place and the new one is only kept alive.
    // The id is always appended to the member list.
    void AddMember(SignalDefinition *member);

private:
    quint32 m_flags = 0;
    quint32 m_id = 0;
    quint32 m_sourceId = 0;
    quint32 m_copySourceId = 0;
    QString m_name;
    quint32 m_widthBits = 0;
    qint32 m_widthBytes = 0;
    bool m_swapped = false;
    std::map<quint32, SignalDefinition *> m_members;
    QVector<quint32> m_memberList;
    // Every member ever handed over lives as long as this definition, so pointers handed out
    // (member lists, the table's list) never dangle when a placeholder is replaced.
    std::vector<std::unique_ptr<SignalDefinition>> m_owned;
};
