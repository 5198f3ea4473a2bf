#pragma once

#include "sigdb/read/SignalValue.h"

// A folded bus value: four planes of widthBytes bytes, first, last, minimum and maximum.
class SignalValueFoldedBus : public SignalValue
{
public:
    using SignalValue::SignalValue;
    const uchar *GetData(quint32 selector) override;
    // The change flag is one byte: its text is refused for buses wider than a byte, whose text
    // would read past it.
    QString GetText(quint32 selector, quint32 radix) override;

private:
    uchar m_changed = 0;
};
