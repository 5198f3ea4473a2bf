#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class CaptureMemoryMap;
class CfgDBCaptureUnits;
class CfgDBDesignDebugging;
class CfgDBSystemDevice;
class IPCaptureCtrl;
class IPCaptureRunCtrl;
class IPMemoryCtrl;
class IPRegAccessCtrl;
class MMRAccess;

// Writes what a capture start needs on both ends of the link: the partition of the probe memory
// among the capture units, the core's registers of each started unit and the probe's capture
// registers of each started unit.
class CaptureSetup
{
public:
    // Probe capture registers.
    static constexpr quint8 PartitionDoneReg = 40;
    static constexpr quint8 ControlReg = 64;
    static constexpr quint8 ArmReg = 65;
    static constexpr quint8 LateTriggerReg = 66;
    static constexpr quint8 AddressLowReg = 67;
    static constexpr quint8 AddressHighReg = 68;
    static constexpr quint8 SampleFormatReg = 69;
    static constexpr quint8 BlocksLowReg = 70;
    static constexpr quint8 BlocksHighReg = 71;
    static constexpr quint8 MemoryReadyReg = 72;
    static constexpr quint8 CapturesLowReg = 76;
    static constexpr quint8 CapturesHighReg = 77;
    static constexpr quint8 EndOfCaptureReg = 78;
    static constexpr quint8 UnitEnableReg = 79;
    static constexpr quint16 ParametersDoneBit = 0x0020;
    static constexpr quint16 TransferStartBit = 0x0010;
    static constexpr quint16 TransferAbortBit = 0x0008;
    static constexpr int MaxUnits = 16;

    static constexpr quint32 MemoryInitFailed = 0x80020301;
    // A unit the core lacks or the probe cannot store (no table text; the refusal names it).
    static constexpr quint32 UnitRefused = 0x8003020A;

    CaptureSetup(const CfgDBSystemDevice *device, IPRegAccessCtrl *regAccess, IPCaptureRunCtrl *runCtrl,
                 IPCaptureCtrl *captureCtrl, IPMemoryCtrl *memoryCtrl, CaptureMemoryMap *map, MMRAccess *mmr);

    void SetNrOfCaptureUnits(quint32 count) { m_nrOfUnits = count; }

    // 0, or UnitRefused with the reason in *why: a unit number the project lacks or above 15, or a
    // stream-mode unit whose FIFO holds fewer than 4 samples.
    static quint32 CheckUnits(const QList<quint32> &units, const CfgDBCaptureUnits *captureUnits,
                              const CfgDBDesignDebugging *debugging, QString *why);

    quint32 InitProbeMemory();
    quint32 ConfigureUnits(const QList<quint32> &units);

    quint32 CheckProbeMemory();
    quint32 WritePartition();
    quint32 ResetUnits(const QList<quint32> &units);
    quint32 WriteCaptureControl(const QList<quint32> &units);
    quint32 WriteMemoryControl(const QList<quint32> &units);
    quint32 WriteUnitParameters(const QList<quint32> &units);

private:
    const CfgDBSystemDevice *m_device;
    IPRegAccessCtrl *m_regAccess;
    IPCaptureRunCtrl *m_runCtrl;
    IPCaptureCtrl *m_captureCtrl;
    IPMemoryCtrl *m_memoryCtrl;
    CaptureMemoryMap *m_map;
    MMRAccess *m_mmr;
    quint32 m_nrOfUnits = 0;
};
