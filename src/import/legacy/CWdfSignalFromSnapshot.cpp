/*
 * Turns a snapshot into values of the current list: ExtractAll walks the signal table through
 * First and Next, and Take adds a value, has Extract cut its bits out and marks it used.
 * SetSignals and SetList come beforehand; without a list, ExtractAll only stores the snapshot. The
 * derived classes differ in the snapshot layout they read and in whether they spread the result
 * over four planes.
 */
#include "import/legacy/CWdfSignalFromSnapshot.h"

#include <cstring>
#include <vector>

void CWdfSignalFromSnapshotBase::SetSignals(const QMap<qint64, const WdfSignal*>& codeMap)
{
    m_table.Clear();
    for (const WdfSignal* definition : codeMap)
        m_table.AddWithId(*definition, false);
}

void CWdfSignalFromSnapshotBase::ExtractAll(const quint8* snapshot, quint32 size)
{
    m_snapshot = snapshot;
    m_snapshotSize = size;
    if (!m_list)
        return;
    if (First()) {
        while (Next()) {
        }
    }
}

CWdfSignalValDecBase* CWdfSignalFromSnapshotBase::Take(int index, bool std)
{
    m_position = index;
    if (index >= m_table.Order().size())
        return nullptr;
    m_current = m_table.Order().at(index);
    if (!m_current && std)
        return nullptr;
    CWdfSignalValDecBase* value = m_list->AddValue(m_current);
    Extract(value);
    // AddValue cleared the mark, and a value without it ends the list for a reader, so it is set
    // only after the bytes are filled.
    value->SetUsed();
    return value;
}

void CWdfSignalFromSnapshotBase::Cut(quint32 bits, quint8* out) const
{
    const quint64 offset = m_current->BitOffset();
    const quint32 byteOffset = quint32(offset / 8);
    const quint32 byteCount = (bits + 7) / 8;
    const quint32 shift = quint32(offset % 8);
    const quint32 complementary = 8 - shift;
    // Each output byte joins the upper bits of one source byte to the lower bits of the next. For
    // 12 bits at offset 5, low is 0xE0 and high 0x1F: out[0] takes bits 5 to 7 of byte 0, then
    // bits 0 to 4 of byte 1, and lastMask 0x0F keeps four bits of out[1].
    const quint32 mask = ((1u << (bits < 8 ? bits : 8)) - 1u) << shift;
    const quint8 low = quint8(mask & 0xFF);
    const quint8 high = quint8(mask >> 8);
    const quint8 lastMask = bits % 8 == 0 ? 0xFF : quint8((1u << (bits % 8)) - 1u);
    // Bytes beyond the snapshot read as 0.
    auto source = [this, byteOffset](quint64 i) -> quint8 {
        const quint64 at = quint64(byteOffset) + i;
        return at < m_snapshotSize ? m_snapshot[at] : 0;
    };
    for (quint32 i = 0; i < byteCount; ++i) {
        quint8 byte = quint8((source(i) & low) >> shift);
        if (high != 0)
            byte = quint8(byte | ((source(quint64(i) + 1) & high) << complementary));
        out[i] = byte;
    }
    if (byteCount != 0)
        out[byteCount - 1] &= lastMask;
}

CWdfSignalValDecBase* CWdfSignalFromSnapshotBin::First()
{
    return Take(0, false);
}

CWdfSignalValDecBase* CWdfSignalFromSnapshotBin::Next()
{
    return Take(m_position + 1, false);
}

void CWdfSignalFromSnapshotBin::CutValue(quint8* out) const
{
    Cut(m_current->ValueBits(), out);
}

CWdfSignalValDecBase* CWdfSignalFromSnapshotStd::First()
{
    return Take(0, true);
}

CWdfSignalValDecBase* CWdfSignalFromSnapshotStd::Next()
{
    return Take(m_position + 1, true);
}

void CWdfSignalFromSnapshotStd::CutValue(quint8* out) const
{
    const quint32 a = m_current->SnapshotBits();
    std::vector<quint8> temporary((size_t(a) + 7) / 8 + 1, 0);
    Cut(a, temporary.data());
    const quint32 size = m_current->ValueBytes();
    if (size == 0)
        return;
    // The loop below only sets bits, so bytes left from an earlier value have to go first.
    std::memset(out, 0, size);
    if (m_current->Width() == 1) {
        out[0] = temporary[0];
        return;
    }
    // Nibbles 1, 0, 3, 1 (m = 4) set value bits 0, 2 and 3. The 3 also has a bit above its bit 0,
    // so summary bit 4 is set and out[0] becomes 0x1D.
    const quint32 m = a / 4;
    bool summary = false;
    for (quint32 k = 0; k < m; ++k) {
        const quint8 nibble = quint8((temporary[k / 2] >> (4 * (k % 2))) & 0x0F);
        if (nibble & 0x01) {
            if (k / 8 < size)
                out[k / 8] = quint8(out[k / 8] | (1u << (k % 8)));
        }
        if (nibble & 0x0E)
            summary = true;
    }
    if (m != 0 && summary && m / 8 < size)
        out[m / 8] = quint8(out[m / 8] | (1u << (m % 8)));
}

void CWdfRawSignalFromSnapshotBin::Extract(CWdfSignalValDecBase* value)
{
    // The value buffer holds (value bits + 7) / 8 bytes for Bin definitions.
    CutValue(value->MutableData());
}

void CWdfFoldedSignalFromSnapshotBin::Extract(CWdfSignalValDecBase* value)
{
    CutValue(value->MutableData());
    // The cast needs a list that creates folded values. A snapshot gives one value, so all four
    // planes get the same bytes.
    static_cast<CWdfSignalValDecFolded*>(value)->SpreadPlane0();
}

void CWdfRawSignalFromSnapshotStd::Extract(CWdfSignalValDecBase* value)
{
    CutValue(value->MutableData());
}

void CWdfFoldedSignalFromSnapshotStd::Extract(CWdfSignalValDecBase* value)
{
    CutValue(value->MutableData());
    static_cast<CWdfSignalValDecFolded*>(value)->SpreadPlane0();
}
