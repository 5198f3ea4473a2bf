/*
 * Prepares a capture start by writing registers at both ends of the link. SetNrOfCaptureUnits
 * comes first, then InitProbeMemory checks the probe memory and divides it, and ConfigureUnits
 * resets and programs the chosen units. WritePartition stores each unit's share in the memory map,
 * and WriteUnitParameters computes its addresses from that share. Probe writes are gathered in a
 * list and handed over in one Execute call, and a nonzero status ends the sequence and is
 * returned.
 */
#include "capture/control/CaptureSetup.h"

#include "capture/IPCaptureCtrl.h"
#include "capture/IPCaptureRunCtrl.h"
#include "capture/IPMemoryCtrl.h"
#include "capture/IPRegAccessCtrl.h"
#include "capture/control/CaptureMemoryMap.h"
#include "probe/access/MMRAccess.h"
#include "project/CfgDBCaptureSettings.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnitSettings.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBDesignDebugging.h"
#include "project/CfgDBSystemDevice.h"

namespace {

MMRAccessEntry Plain(quint8 address, quint16 value)
{
    return MMRAccessEntry(true, address, value, 0xFFFF);
}

// The mask limits the write to the given bits, for registers that also hold other flags or the
// bits of other units.
MMRAccessEntry Masked(quint8 address, quint16 value, quint16 mask)
{
    return MMRAccessEntry(true, address, value, mask);
}

} // namespace

CaptureSetup::CaptureSetup(const CfgDBSystemDevice *device, IPRegAccessCtrl *regAccess, IPCaptureRunCtrl *runCtrl,
                           IPCaptureCtrl *captureCtrl, IPMemoryCtrl *memoryCtrl, CaptureMemoryMap *map, MMRAccess *mmr)
    : m_device(device), m_regAccess(regAccess), m_runCtrl(runCtrl), m_captureCtrl(captureCtrl),
      m_memoryCtrl(memoryCtrl), m_map(map), m_mmr(mmr)
{
}

quint32 CaptureSetup::CheckUnits(const QList<quint32> &units, const CfgDBCaptureUnits *captureUnits,
                                 const CfgDBDesignDebugging *debugging, QString *why)
{
    const quint32 count = captureUnits ? quint32(captureUnits->NrOfCaptureUnits()) : 0;
    for (quint32 u : units) {
        // Null captureUnits gives a count of 0, so any listed unit is refused here, before the
        // pointer is used below.
        if (u >= count || u >= quint32(MaxUnits)) {
            if (why)
                *why = QStringLiteral("Capture unit %1 cannot be started: the core has %2 capture units.")
                           .arg(u)
                           .arg(qMin(count, quint32(MaxUnits)));
            return UnitRefused;
        }
        const CfgDBCaptureUnitSettings *entry = debugging ? debugging->CaptureUnitSettings(int(u)) : nullptr;
        const CfgDBCaptureUnit *unit = captureUnits->CaptureUnit(int(u));
        // Integer division: a depth of 3 gives no quarter-FIFO chunk, a depth of 4 gives chunks of
        // one sample. A unit without a settings entry skips this test.
        if (entry && entry->CaptureSettings()->TransferMode() == 1 && unit->FifoDepth() / 4 == 0) {
            if (why)
                *why = QStringLiteral("Capture unit %1 cannot stream: its FIFO depth of %2 samples is below 4.")
                           .arg(u)
                           .arg(unit->FifoDepth());
            return UnitRefused;
        }
    }
    return 0;
}

quint32 CaptureSetup::InitProbeMemory()
{
    const quint32 status = CheckProbeMemory();
    return status != 0 ? status : WritePartition();
}

quint32 CaptureSetup::CheckProbeMemory()
{
    quint16 value = 0;
    const quint32 status = m_mmr->Read(MemoryReadyReg, &value);
    if (status != 0)
        return status;
    // Only bit 0 tells whether the memory is ready; a clear bit becomes MemoryInitFailed even
    // though the read itself succeeded.
    return (value & 1) ? 0 : MemoryInitFailed;
}

quint32 CaptureSetup::WritePartition()
{
    // The shift by 20 scales the device's figure to bytes: 1024 shared by 4 units gives 268435456
    // bytes each.
    m_map->SetMemorySize((m_device ? m_device->MemorySize() : 0) << 20);
    m_map->SetNrOfCaptureUnits(m_nrOfUnits);
    m_map->Compute();

    QList<MMRAccessEntry> list;
    quint32 address = 0;
    for (quint32 u = 0; u < m_nrOfUnits; ++u) {
        list.append(Plain(ControlReg, quint16(u << 8)));
        list.append(Plain(AddressLowReg, quint16(address & 0xFFFF)));
        list.append(Plain(AddressHighReg, quint16(address >> 16)));
        // Addresses count steps of 64 bytes, so a share of 268435456 bytes advances by 0x400000,
        // and unit 1 gets 0 in the low and 0x40 in the high register.
        address += quint32(m_map->UnitMemorySize() / 64);
    }
    // The remaining unit numbers up to 15 get address 0, so nothing from an earlier partition with
    // more units stays behind.
    for (quint32 u = m_nrOfUnits; u < quint32(MaxUnits); ++u) {
        list.append(Plain(ControlReg, quint16(u << 8)));
        list.append(Plain(AddressLowReg, 0));
        list.append(Plain(AddressHighReg, 0));
    }
    list.append(Plain(UnitEnableReg, 0xFFFF));
    // Each plain ControlReg write above selects a unit in the high byte and clears the low byte,
    // this bit included, so it has to be set last.
    list.append(Masked(ControlReg, ParametersDoneBit, ParametersDoneBit));
    return m_mmr->Execute(list);
}

// Runs the steps in order and skips the rest after a failure. Unit numbers are not checked here,
// so the list has to pass CheckUnits first, and the partition must already have been set up.
quint32 CaptureSetup::ConfigureUnits(const QList<quint32> &units)
{
    quint32 status = ResetUnits(units);
    if (status == 0)
        status = WriteCaptureControl(units);
    if (status == 0)
        status = WriteMemoryControl(units);
    if (status == 0)
        status = WriteUnitParameters(units);
    return status;
}

quint32 CaptureSetup::ResetUnits(const QList<quint32> &units)
{
    m_runCtrl->SetNrOfCaptureUnits(quint8(m_nrOfUnits));
    m_runCtrl->Init();
    for (quint32 u : units)
        m_runCtrl->SetReset(quint8(u), true);
    // One write carries the resets of all listed units.
    return m_runCtrl->Write();
}

quint32 CaptureSetup::WriteCaptureControl(const QList<quint32> &units)
{
    for (quint32 u : units) {
        // The clear command is sent anew before each unit's capture control; Init keeps bits of an
        // earlier command out of it.
        m_regAccess->Init();
        m_regAccess->SetClearSR();
        quint32 status = m_regAccess->Write();
        if (status != 0)
            return status;
        m_captureCtrl->SetCaptureUnit(int(u));
        status = m_captureCtrl->Write();
        if (status != 0)
            return status;
    }
    return 0;
}

quint32 CaptureSetup::WriteMemoryControl(const QList<quint32> &units)
{
    for (quint32 u : units) {
        m_memoryCtrl->SetCaptureUnit(int(u));
        const quint32 status = m_memoryCtrl->Write();
        if (status != 0)
            return status;
    }
    return 0;
}

quint32 CaptureSetup::WriteUnitParameters(const QList<quint32> &units)
{
    // Picks up settings changed since the partition was written; the memory share is not affected.
    m_map->Compute();
    QList<MMRAccessEntry> list;
    // Turns all units off first, so that only the listed ones end up enabled, each after its own
    // parameters.
    list.append(Plain(UnitEnableReg, 0));
    for (quint32 u : units) {
        m_map->SelectUnit(int(u));
        // Unit 3 gives 0x0008. A unit above 15 would lose its bit in the 16-bit cast, which is why
        // CheckUnits refuses it.
        const quint16 bit = quint16(1u << u);
        list.append(Plain(ControlReg, quint16(u << 8)));
        // Written for burst units too, so a late-trigger bit from an earlier stream capture is
        // cleared.
        list.append(Masked(LateTriggerReg, (m_map->StreamMode() && m_map->LateTrigger()) ? bit : 0, bit));
        const quint64 address = (quint64(u) * m_map->UnitMemorySize()) / 64;
        list.append(Plain(AddressLowReg, quint16(address & 0xFFFF)));
        list.append(Plain(AddressHighReg, quint16((address >> 16) & 0xFFFF)));
        // Both fields hold a count minus one, words in bits 0 to 6 and block length from bit 7 up:
        // 3 words and length 64 give 2 | (63 << 7) = 0x1F82.
        const quint32 format = (quint32(m_map->SampleWords() - 1) & 0x7F) | (quint32(m_map->BlockLength() - 1) << 7);
        list.append(Plain(SampleFormatReg, quint16(format)));
        // Also a count minus one, split over two registers: a burst has 1 block and writes 0 to
        // both.
        const quint32 blocks = quint32(m_map->BlocksPerSegment() - 1);
        list.append(Plain(BlocksLowReg, quint16(blocks & 0xFFFF)));
        list.append(Plain(BlocksHighReg, quint16(blocks >> 16)));
        list.append(Masked(UnitEnableReg, bit, bit));
    }
    list.append(Masked(ControlReg, ParametersDoneBit, ParametersDoneBit));
    return m_mmr->Execute(list);
}
