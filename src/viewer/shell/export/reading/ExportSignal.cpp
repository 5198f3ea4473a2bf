/*
 * Manages the storage behind a signal's current value, which is either its own buffer or borrowed
 * producer memory; only the former is ever deleted.
 */
#include "viewer/shell/export/reading/ExportSignal.h"

#include <cstring>

// A width below 1 counts as 1, so there is at least one byte; width 12 gives 2.
ExportSignal::ExportSignal(const QString &name, int width, int bitOffset, int radix)
    : m_name(name), m_width(qMax(1, width)), m_byteCount((qMax(1, width) + 7) / 8),
      m_bitOffset(bitOffset), m_radix(radix)
{
}

ExportSignal::~ExportSignal()
{
    FreeData();
}

uchar *ExportSignal::AllocateData()
{
    FreeData();
    m_ownData = new uchar[size_t(m_byteCount)];
    std::memset(m_ownData, 0, size_t(m_byteCount));
    m_data = m_ownData;
    return m_ownData;
}

void ExportSignal::SetData(const uchar *data)
{
    // Passing the signal's own buffer back keeps it and just marks the value changed.
    if (data != m_ownData)
        FreeData();
    m_data = data;
    m_changed = true;
}

void ExportSignal::FreeData()
{
    // Resets the value before its buffer goes, so Data never returns freed memory; borrowed
    // storage stays set.
    if (m_data == m_ownData)
        m_data = nullptr;
    delete[] m_ownData;
    m_ownData = nullptr;
}
