#pragma once

#include "sigdb/read/BlockEntry.h"

#include <QString>

class SignalDefinition;

// One value of a signal as the decoder hands it out: a view onto one decoded entry, repositioned
// by every query on the same signal and kind.
//
// Selectors name the part of a value: 0 and 2 the last value, 1 the first value, 3 the change
// flag, 4 the minimum, 5 the maximum (a raw value gives itself for every selector).
// Radices: 1 binary, 2 hexadecimal, 3 unsigned, 4 two's complement, 5 sign and magnitude.
class SignalValue
{
public:
    enum Radix : quint32 {
        RadixBinary = 1,
        RadixHex = 2,
        RadixUnsigned = 3,
        RadixTwosComplement = 4,
        RadixSignBit = 5,
    };

    explicit SignalValue(const SignalDefinition *definition);
    virtual ~SignalValue();
    SignalValue(const SignalValue &) = delete;
    SignalValue &operator=(const SignalValue &) = delete;

    // The text of the part named by the selector; empty for a part the value does not have or an
    // unknown radix.
    virtual QString GetText(quint32 selector, quint32 radix);
    // The bytes of the part named by the selector, or null.
    virtual const uchar *GetData(quint32 selector) = 0;

    void SetPosition(const BlockEntry &entry);
    // The entry's sample number; -1 while the value is not positioned.
    qint64 GetSample() const { return m_sample ? *m_sample : -1; }
    const uchar *GetDataPointer() const { return m_data; }
    const SignalDefinition *GetDefinition() const { return m_definition; }

protected:
    QString TextOf(const uchar *bytes, quint32 widthBits, quint32 radix) const;

    const SignalDefinition *m_definition;
    const qint64 *m_sample = nullptr;
    const uchar *m_data = nullptr;
};
