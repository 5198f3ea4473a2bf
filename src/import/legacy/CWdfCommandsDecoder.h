#pragma once

#include "import/legacy/CWdfSignalValDec.h"

// Operand readers of the block command streams. Each reads from [*pos, end), moves the position
// past what it read and answers false, leaving the position, when the operand runs past end.
class CWdfCommands
{
public:
    static bool ReadTime(const quint8** pos, const quint8* end, quint64* time);
    static bool ReadNumber(const quint8** pos, const quint8* end, quint64* number);
    static bool ReadBytes(const quint8** pos, const quint8* end, quint64 n, const quint8** bytes);
    static bool ReadByte(const quint8** pos, const quint8* end, quint8* byte);
};

// Reads the value data of a value record into a value.
class CWdfCommandsDecoder : public CWdfCommands
{
public:
    virtual ~CWdfCommandsDecoder() = default;
    // The number of stream bytes the value data of a definition takes.
    virtual quint64 ValueLength(const WdfSignal* definition) const
    {
        (void)definition;
        return 0;
    }
    virtual bool ReadValue(const quint8** pos, const quint8* end, CWdfSignalValDecBase* value)
    {
        (void)pos;
        (void)end;
        (void)value;
        return true;
    }
};

// Level 0: the value bytes.
class CWdfCommandsDecoderRaw : public CWdfCommandsDecoder
{
public:
    quint64 ValueLength(const WdfSignal* definition) const override;
    bool ReadValue(const quint8** pos, const quint8* end, CWdfSignalValDecBase* value) override;
};

// Folded levels: four planes of value bytes, one after the other.
class CWdfCommandsDecoderFolded : public CWdfCommandsDecoder
{
public:
    quint64 ValueLength(const WdfSignal* definition) const override;
    bool ReadValue(const quint8** pos, const quint8* end, CWdfSignalValDecBase* value) override;
};
