/*
 * Fixes a signal's batch size when it is created and grows its arrays on demand.
 */
#include "import/VcdSignalBuf.h"

namespace {

constexpr int kFirstRoom = 8;

} // namespace

// Width 16384 gives 2048-byte values and a batch of 32; width 1 is capped at kCapacity.
VcdSignalBuf::VcdSignalBuf(Kind kind, quint32 signalId, qint32 width)
    : m_kind(kind), m_signalId(signalId), m_width(width), m_valueSize((width + 7) / 8),
      m_batch(qBound(1, kMaxBatchBytes / qMax(1, m_valueSize), kCapacity))
{
}

VcdSignalBuf::~VcdSignalBuf() = default;

void VcdSignalBuf::Grow()
{
    // Room doubles from 8 and stops at the batch size.
    m_room = qMin(m_batch, qMax(kFirstRoom, m_room * 2));
    m_values.resize(size_t(m_room) * size_t(m_valueSize));
    m_times.resize(size_t(m_room));
}
