/*
 * Holds a view of one decoded entry and turns a part of it into text. GetText asks the subclass's
 * GetData for the bytes, then TextOf picks the formatter by radix. SetPosition copies pointers
 * only, so the decoded entry must outlive any use of the view.
 */
#include "sigdb/read/SignalValue.h"

#include "sigdb/read/BusValueText.h"
#include "sigdb/read/SignalDefinition.h"

SignalValue::SignalValue(const SignalDefinition *definition) : m_definition(definition) {}

SignalValue::~SignalValue() = default;

void SignalValue::SetPosition(const BlockEntry &entry)
{
    m_sample = entry.sample;
    m_data = entry.value;
}

QString SignalValue::GetText(quint32 selector, quint32 radix)
{
    if (!m_data || !m_definition)
        return QString();
    const uchar *bytes = GetData(selector);
    if (!bytes)
        return QString();
    return TextOf(bytes, m_definition->GetWidthInBits(), radix);
}

QString SignalValue::TextOf(const uchar *bytes, quint32 widthBits, quint32 radix) const
{
    if (widthBits == 0)
        return QString();
    switch (radix) {
    case RadixBinary:
        // The formatters take the width by address; it is this call's own copy, so the
        // definition's width stays out of their reach.
        return BusValueText::Binary(bytes, &widthBits);
    case RadixHex:
        return BusValueText::Hex(bytes, &widthBits);
    case RadixUnsigned:
        return BusValueText::Unsigned(bytes, &widthBits);
    case RadixTwosComplement:
        return BusValueText::TwosComplement(bytes, &widthBits);
    case RadixSignBit:
        return BusValueText::SignBit(bytes, &widthBits);
    default:
        return QString();
    }
}
