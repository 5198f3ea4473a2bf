/*
 * Reads the identification ROM of the core and decodes it into version, UUID, link data and one
 * record per capture unit. Matches then holds these fields against a project and gives up at the
 * first difference. It relies on an earlier successful Read, as do the version checks, because a
 * failed Read returns before it changes any decoded field.
 */
#include "capture/IPIdRom.h"

#include "capture/CoreVersionRange.h"
#include "capture/IPStatus.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"

IPIdRom::IPIdRom(QObject *parent) : IPAccess(parent)
{
    m_writeImage.Append(0x40, 8);
    // The length byte is one less than the bytes wanted: 176 is requested as 175. Read sends this
    // request again unchanged.
    m_writeImage.Append(RomBytes - 1, 8);
}

quint32 IPIdRom::Read()
{
    if (IPAccess::Read() != 0)
        return IPStatus::IdRom;
    const RegisterImage &r = m_readImage;
    m_version = quint16(r.ByteAt(0) | (r.ByteAt(1) << 8));
    QByteArray raw(16, '\0');
    // The ROM holds the UUID with its last byte first, while fromRfc4122 expects the first byte
    // first; ROM byte 2 therefore goes to raw[15].
    for (int i = 0; i < 16; ++i)
        raw[15 - i] = char(r.ByteAt(2 + i));
    m_uuid = QUuid::fromRfc4122(raw);
    const quint8 b32 = r.ByteAt(32);
    m_downstream.transceiver = (b32 & 0x80) != 0;
    m_connectorType = (b32 >> 6) & 1;
    m_downstream.lanes = b32 & 0x0F;
    m_downstream.reserved = quint16(r.ByteAt(33) | (r.ByteAt(34) << 8));
    m_upstream.transceivers = r.ByteAt(35) & 0x0F;
    m_upstream.lineRate = quint16(r.ByteAt(36) | (r.ByteAt(37) << 8));
    m_units = r.ByteAt(47);
    m_records.clear();
    // Records stop at 16 even if the count byte is higher; Matches then fails because the two
    // numbers differ.
    for (int j = 0; j < m_units && j < MaxUnitRecords; ++j) {
        const int b = 48 + 8 * j;
        UnitRecord u;
        // The two 12-bit widths share the middle byte. Bytes 0x34, 0x12, 0x20 give trigger width
        // 0x234 (564) and data width 0x201 (513).
        u.triggerWidth = r.ByteAt(b) | ((r.ByteAt(b + 1) & 0x0F) << 8);
        u.dataWidth = (r.ByteAt(b + 1) >> 4) | (r.ByteAt(b + 2) << 4);
        u.dataGroups = r.ByteAt(b + 3) & 0x0F;
        u.triggerUnits = r.ByteAt(b + 3) >> 4;
        u.comparisons = (r.ByteAt(b + 4) & 1) != 0;
        u.sequencerDepth = (r.ByteAt(b + 4) >> 1) & 0x1F;
        // The six bits span two bytes: 0x40 followed by 0x04 gives 1 + 16 = 17.
        u.counterWidth = quint8((r.ByteAt(b + 4) >> 6) | ((r.ByteAt(b + 5) & 0x0F) << 2));
        switch (r.ByteAt(b + 5) >> 4) {
        case 1: u.fifoDepth = 2048; break;
        case 2: u.fifoDepth = 4096; break;
        case 3: u.fifoDepth = 8192; break;
        default: u.fifoDepth = 1024; break;
        }
        u.storageQualification = (r.ByteAt(b + 6) & 1) != 0;
        m_records.append(u);
    }
    return 0;
}

bool IPIdRom::IsSupported() const
{
    return CoreVersionRange::IsSupported(m_version);
}

bool IPIdRom::IsTooOld() const
{
    return CoreVersionRange::IsTooOld(m_version);
}

bool IPIdRom::IsTooNew() const
{
    return CoreVersionRange::IsTooNew(m_version);
}

bool IPIdRom::Matches(const CfgDBCoreInsertion *core, const CfgDBSystem *system) const
{
    Q_UNUSED(system)
    if (core == nullptr || !IsSupported() || m_uuid != core->Uuid())
        return false;
    const CfgDBLinkSettings *link = core->LinkSettings();
    if (m_connectorType != link->Connector()->Type())
        return false;
    if (m_downstream.transceiver != (link->Downstream()->LinkType() == 1))
        return false;
    // A lane count of 6 in the ROM is accepted for any project lane count.
    if (m_downstream.lanes != 6 && m_downstream.lanes != quint8(link->Downstream()->NrOfLinks()))
        return false;
    if (m_downstream.reserved != 0)
        return false;
    if (m_upstream.transceivers != quint8(link->Upstream()->NrOfEnabledMGTs()))
        return false;
    // The ROM counts in millions, so a project rate of 5000000000 is compared as 5000.
    if (m_upstream.lineRate != quint16(link->RefClock()->LineRate() / 1000000))
        return false;
    const CfgDBCaptureUnits *units = core->CaptureUnits();
    // The size check also keeps the at(j) below within the list.
    if (m_units != units->NrOfCaptureUnits() || m_records.size() != m_units)
        return false;
    for (int j = 0; j < m_units; ++j) {
        const CfgDBCaptureUnit *u = units->CaptureUnit(j);
        // The ROM holds the group count in 4 bits: 16 groups read as 0.
        const quint8 groups = quint8(u->NrOfDataGroups() & 0x0F);
        const UnitRecord &r = m_records.at(j);
        if (r.triggerWidth != u->MaxTriggerWidth() || r.dataWidth != u->MaxDataWidth()
            || r.dataGroups != groups || r.triggerUnits != quint8(u->NrOfTriggerUnits())
            || r.comparisons != (u->TriggerUnitType() != 0) || r.sequencerDepth != quint8(u->SequencerDepth())
            || r.counterWidth != quint8(u->CounterWidth()) || r.fifoDepth != u->FifoDepth()
            || r.storageQualification != u->StorageQualification())
            return false;
    }
    return true;
}
