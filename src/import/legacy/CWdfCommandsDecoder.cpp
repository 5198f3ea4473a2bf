/*
 * Bounds-checked readers that move a position through a command stream, and the raw and folded
 * value decoders built on them. A folded value is four planes of equal size, so it takes four
 * times the stream bytes of a raw one. ValueLength lets a caller compare the need with the bytes
 * left before it creates the value that ReadValue fills.
 */
#include "import/legacy/CWdfCommandsDecoder.h"

#include "import/legacy/WdfSignal.h"

bool CWdfCommands::ReadTime(const quint8** pos, const quint8* end, quint64* time)
{
    if (end - *pos < 8)
        return false;
    // The lowest byte comes first: 01 02 and six zero bytes give 0x0201.
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value |= quint64((*pos)[i]) << (8 * i);
    *pos += 8;
    *time = value;
    return true;
}

bool CWdfCommands::ReadNumber(const quint8** pos, const quint8* end, quint64* number)
{
    return WdfSignal::DecodeNumber(pos, end, number);
}

bool CWdfCommands::ReadBytes(const quint8** pos, const quint8* end, quint64 n, const quint8** bytes)
{
    // Comparing with the bytes left avoids forming *pos + n, which a huge n would push out of
    // range. The result points into the stream and is not a copy.
    if (quint64(end - *pos) < n)
        return false;
    *bytes = *pos;
    *pos += n;
    return true;
}

bool CWdfCommands::ReadByte(const quint8** pos, const quint8* end, quint8* byte)
{
    if (*pos == end)
        return false;
    *byte = **pos;
    ++*pos;
    return true;
}

quint64 CWdfCommandsDecoderRaw::ValueLength(const WdfSignal* definition) const
{
    return definition->ValueBytes();
}

bool CWdfCommandsDecoderRaw::ReadValue(const quint8** pos, const quint8* end,
                                       CWdfSignalValDecBase* value)
{
    const quint8* bytes = nullptr;
    if (!ReadBytes(pos, end, value->Size(), &bytes))
        return false;
    // The cast is unchecked, so this decoder must only be given raw values.
    static_cast<CWdfSignalValDecRaw*>(value)->SetBytes(bytes);
    return true;
}

quint64 CWdfCommandsDecoderFolded::ValueLength(const WdfSignal* definition) const
{
    return quint64(definition->ValueBytes()) * 4;
}

bool CWdfCommandsDecoderFolded::ReadValue(const quint8** pos, const quint8* end,
                                          CWdfSignalValDecBase* value)
{
    const quint64 n = value->Size();
    const quint8* bytes = nullptr;
    if (!ReadBytes(pos, end, 4 * n, &bytes))
        return false;
    // With n = 2 the planes start at bytes 0, 2, 4 and 6.
    const quint8* const planes[4] = {bytes, bytes + n, bytes + 2 * n, bytes + 3 * n};
    static_cast<CWdfSignalValDecFolded*>(value)->SetPlanes(planes);
    return true;
}
