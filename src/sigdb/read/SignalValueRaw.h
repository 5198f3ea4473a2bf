#pragma once

#include "sigdb/read/SignalValue.h"

// A level-0 value: widthBytes little-endian bytes, the same for every selector.
class SignalValueRaw : public SignalValue
{
public:
    using SignalValue::SignalValue;
    const uchar *GetData(quint32 selector) override;
};
