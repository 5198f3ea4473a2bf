#include "import/VcdSignalBuf.h"

VcdSignalBuf::VcdSignalBuf(Kind kind, quint32 signalId, qint32 width)
    : m_kind(kind), m_signalId(signalId), m_width(width), m_valueSize((width + 7) / 8),
      m_values(size_t(kCapacity) * size_t(m_valueSize)), m_times(size_t(kCapacity))
{
}

VcdSignalBuf::~VcdSignalBuf() = default;
