/*
 * Hands out the entry's bytes unchanged, or null before a position is set.
 */
#include "sigdb/read/SignalValueRaw.h"

const uchar *SignalValueRaw::GetData(quint32)
{
    return m_data;
}
