/*
 * Returns the same stored data pointer whatever argument it is given.
 */
#include "sigdb/SignalValueRaw.h"

const uchar *SignalValueRaw::GetData(quint32)
{
    return m_data;
}
