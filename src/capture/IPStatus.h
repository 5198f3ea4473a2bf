/*
 * Gives each register class its own failure code, so a caller can tell from the status alone which
 * register access failed.
 */
#pragma once

#include <QtGlobal>

// The status each register class returns in place of any transport failure.
class IPStatus
{
public:
    // Map replaces the transport code instead of combining the two: a transport status of 5 mapped
    // with RegAccessCtrl becomes 0x80030001, and the 5 is lost to the caller.
    static constexpr quint32 RegAccessCtrl = 0x80030001;
    static constexpr quint32 RegAccessStat = 0x80030002;
    static constexpr quint32 DummyRegCtrl = 0x80030003;
    static constexpr quint32 DummyRegStat = 0x80030004;
    static constexpr quint32 CaptureCtrl = 0x80030201;
    static constexpr quint32 CaptureRunCtrl = 0x80030202;
    static constexpr quint32 CaptureRunStat = 0x80030203;
    static constexpr quint32 GtxTxCtrl = 0x80030204;
    static constexpr quint32 GtxPowerDown = 0x80030205;
    static constexpr quint32 GtxStat = 0x80030206;
    static constexpr quint32 MemoryCtrl = 0x80030207;
    static constexpr quint32 MemoryStat = 0x80030208;
    static constexpr quint32 IdRom = 0x80030301;

    // 0 stays 0, anything else becomes code.
    static quint32 Map(quint32 transportStatus, quint32 code) { return transportStatus == 0 ? 0 : code; }
};
