/*
 * Models the debug core's register map behind a byte-frame protocol. Bytes from the transceiver
 * lane pass through MgtWords into Frame, which serves the ROM, shift registers, memory control and
 * latched status itself and leaves the other addresses to ReadRegister and WriteRegister. One
 * non-recursive mutex guards the state; Frame holds it while it calls these two helpers and the
 * capture hooks, so none of them may call a public method that locks.
 */
#include "sim/core/SimDebugCore.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"
#include "sim/core/SimDebugCoreI2c.h"
#include "sim/probe/SimProbe.h"

SimDebugCore::SimDebugCore() : m_rom(RomSize, '\0') {}

// Lays out the ROM that Shape and SetRom partly read back, so a moved byte has to be changed in
// all three.
QByteArray SimDebugCore::EncodeRom(const CfgDBCoreInsertion &core, const Identity &identity)
{
    QByteArray rom(RomSize, '\0');
    auto put = [&rom](int at, unsigned v) { rom[at] = char(quint8(v)); };
    // Low byte first: version 0x0104 is stored as 04, 01.
    put(0, identity.version & 0xFF);
    put(1, identity.version >> 8);
    const QUuid uuid = identity.uuid.isNull() ? core.Uuid() : identity.uuid;
    const QByteArray raw = uuid.toRfc4122(); // first UUID byte first
    // The UUID is stored in reverse, its last byte at address 2.
    for (int i = 0; i < 16; ++i)
        put(2 + i, quint8(raw.at(15 - i)));
    const CfgDBLinkSettings *link = core.LinkSettings();
    const int lanes = link->Downstream()->NrOfLinks();
    put(32, (link->Downstream()->LinkType() == 1 ? 0x80 : 0) | (link->Connector()->Type() == 1 ? 0x40 : 0)
                | (unsigned(lanes) & 0x0F));
    put(35, unsigned(link->Upstream()->NrOfEnabledMGTs()) & 0x0F);
    // In units of a million and low byte first: 6250000000 becomes 6250, stored as 6A, 18.
    const unsigned rate = unsigned(link->RefClock()->LineRate() / 1000000);
    put(36, rate & 0xFF);
    put(37, (rate >> 8) & 0xFF);
    const CfgDBCaptureUnits *units = core.CaptureUnits();
    const int count = qMin(units->NrOfCaptureUnits(), 16);
    put(47, unsigned(count));
    // Each unit has an 8-byte record; the sixteenth ends at byte 175, the last one of the ROM.
    for (int j = 0; j < count && 48 + 8 * j + 7 < RomSize; ++j) {
        const CfgDBCaptureUnit *u = units->CaptureUnit(j);
        const int b = 48 + 8 * j;
        const unsigned tw = unsigned(u->MaxTriggerWidth()) & 0xFFF;
        const unsigned dw = unsigned(u->MaxDataWidth()) & 0xFFF;
        const unsigned cw = unsigned(u->CounterWidth()) & 0x3F;
        unsigned fifo = 0;
        switch (u->FifoDepth()) {
        case 2048: fifo = 1; break;
        case 4096: fifo = 2; break;
        case 8192: fifo = 3; break;
        default: fifo = 0; break;
        }
        put(b, tw & 0xFF);
        // Two 12-bit widths share three bytes: trigger width 0x123 and data width 0x045 are stored
        // as 23, 51, 04.
        put(b + 1, (tw >> 8) | ((dw & 0x0F) << 4));
        put(b + 2, dw >> 4);
        put(b + 3, (unsigned(u->NrOfDataGroups()) & 0x0F) | ((unsigned(u->NrOfTriggerUnits()) & 0x0F) << 4));
        // The counter width is split, its low two bits here and the other four in the next byte:
        // 20 gives 0 here and 5 there.
        put(b + 4, (u->TriggerUnitType() != 0 ? 1 : 0) | ((unsigned(u->SequencerDepth()) & 0x1F) << 1)
                       | ((cw & 0x03) << 6));
        put(b + 5, (cw >> 2) | (fifo << 4));
        put(b + 6, u->StorageQualification() ? 1 : 0);
    }
    return rom;
}

void SimDebugCore::LoadProject(const CfgDBCoreInsertion &core)
{
    LoadProject(core, Identity());
}

void SimDebugCore::LoadProject(const CfgDBCoreInsertion &core, const Identity &identity)
{
    const QByteArray rom = EncodeRom(core, identity);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rom = rom;
    // The limit of 4 keeps the per-lane status, which starts at bit 4, inside one byte.
    m_txLanes = qBound(1, core.LinkSettings()->Upstream()->NrOfEnabledMGTs(), 4);
}

void SimDebugCore::SetRom(const QByteArray &rom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rom = rom;
    // A ROM too short to hold byte 35 leaves the lane count as it was.
    if (rom.size() > 35)
        m_txLanes = qBound(1, quint8(rom.at(35)) & 0x0F, 4);
}

SimDebugCore::LinkShape SimDebugCore::Shape() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    LinkShape shape;
    // Byte 37 is the last one read below; a shorter ROM gives the default shape.
    if (m_rom.size() < 38)
        return shape;
    const quint8 link = quint8(m_rom.at(32));
    shape.transceiverDownstream = (link & 0x80) != 0;
    shape.sfp = (link & 0x40) != 0;
    shape.downstreamLanes = link & 0x0F;
    shape.upstreamLanes = quint8(m_rom.at(35)) & 0x0F;
    shape.lineRateMbps = quint8(m_rom.at(36)) | (quint8(m_rom.at(37)) << 8);
    return shape;
}

bool SimDebugCore::TransmitterReleased() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // WriteRegister clears the reset bit itself, so after a reset pulse this holds at once.
    return m_resetSeen && (m_registers[1] & 0x01) == 0;
}

void SimDebugCore::SetUnreachable(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only stored here: Frame does not consult it, so honouring the switch is up to whoever calls
    // Frame.
    m_unreachable = on;
}

bool SimDebugCore::Unreachable() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_unreachable;
}

QByteArray SimDebugCore::Rom() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rom;
}

QByteArray SimDebugCore::ShiftRegister(int unit) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return unit >= 0 && unit < 16 ? m_shift[unit] : QByteArray();
}

QByteArray SimDebugCore::MemoryControl(int unit) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return unit >= 0 && unit < 16 ? m_memoryCtrl[unit] : QByteArray();
}

void SimDebugCore::SetMemoryStatus(int unit, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (unit >= 0 && unit < 16)
        m_memoryStatus[unit] = bytes;
}

quint8 SimDebugCore::Register(int address) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return address >= 0 && address < 64 ? m_registers[address] : 0;
}

void SimDebugCore::SetRegister(int address, quint8 value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A plain store: unlike a written frame, it triggers no reset pulse, register 7 action or
    // hook.
    if (address >= 0 && address < 64)
        m_registers[address] = value;
}

QVector<QByteArray> SimDebugCore::Frames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

// Expects m_mutex to be held and an address from 0 to 63; Frame masks it to six bits.
quint8 SimDebugCore::ReadRegister(int address)
{
    switch (address) {
    case 1: // transmit status: initialisation done per lane once reset was released
        // Two lanes give ((1 << 2) - 1) << 4 = 0x30, one bit per lane.
        return m_resetSeen && (m_registers[1] & 0x01) == 0 ? quint8(((1u << m_txLanes) - 1) << 4) : 0;
    case 2:
        return m_resetSeen && (m_registers[1] & 0x01) == 0 ? 0x10 : 0;
    default:
        // With hooks these addresses answer run status, not the control bytes last written there.
        if (m_hooks && address >= 8 && address < 16)
            return m_hooks->RunStatus(address - 8);
        return m_registers[address];
    }
}

void SimDebugCore::WriteRegister(int address, quint8 value)
{
    // The transmitter reset is a pulse: the transmitter restarts and initialises, the bit reads 0.
    if (address == 1 && (value & 0x01) != 0) {
        m_resetSeen = true;
        value &= quint8(~0x01);
    }
    // Bits of one write act in this order: latch the status, hand over the configuration, mark the
    // shift registers for restart. The value itself is not stored.
    if (address == 7) {
        if (value & 0x01)
            for (int u = 0; u < 16; ++u)
                m_latched[u] = m_hooks ? m_hooks->MemoryStatus(u) : m_memoryStatus[u];
        if ((value & 0x02) && m_hooks)
            m_hooks->LoadCtrl(m_registers + 8, m_shift, m_memoryCtrl);
        // ClearSR starts every shift register over: the next burst into a unit's register
        // replaces what it held, so units configured one after another keep their streams.
        if (value & 0x04)
            for (bool &restart : m_shiftRestart)
                restart = true;
        return;
    }
    m_registers[address] = value;
    if (m_hooks && address >= 8 && address < 16)
        m_hooks->RunControlWritten(address - 8, value);
}

// The first byte holds auto-increment (bit 7), read (bit 6) and the address; the second is the
// read length minus one. C8 07 thus reads the 8 registers from 8 to 15. For writes the length byte
// is ignored and the data present counts.
QByteArray SimDebugCore::Frame(const QByteArray &frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (frame.size() < 2)
        return QByteArray();
    const quint8 head = quint8(frame.at(0));
    const bool autoIncrement = (head & 0x80) != 0;
    const bool read = (head & 0x40) != 0;
    const int address = head & 0x3F;
    const int n = int(quint8(frame.at(1))) + 1;
    m_frames.append(read ? frame.left(2) : frame);
    QByteArray reply;
    if (read) {
        for (int k = 0; k < n; ++k) {
            // The ROM and the latched status stream from their first byte with or without
            // auto-increment, and read as zeros past their end.
            if (address == 0)
                reply.append(k < m_rom.size() ? m_rom.at(k) : '\0');
            else if (address >= 32 && address < 48)
                reply.append(k < m_latched[address - 32].size() ? m_latched[address - 32].at(k) : '\0');
            else
                reply.append(char(ReadRegister(autoIncrement ? (address + k) & 0x3F : address)));
        }
        if (m_hooks && address >= 32 && address < 48)
            m_hooks->MemoryStatusRead(address - 32);
        return reply;
    }
    const QByteArray data = frame.mid(2);
    // The starting address alone picks the target: an auto-incremented write from 15 goes on into
    // plain register 16, not into a shift register.
    if (address >= 16 && address < 32) {
        if (m_shiftRestart[address - 16])
            m_shift[address - 16].clear();
        // Only the first burst after ClearSR replaces the contents; the following ones append, so
        // a long stream may arrive in several frames.
        m_shiftRestart[address - 16] = false;
        m_shift[address - 16] += data;
    } else if (address >= 32 && address < 48) {
        // Unlike a shift register, memory control is replaced by each frame.
        m_memoryCtrl[address - 32] = data;
    } else {
        for (int k = 0; k < data.size(); ++k)
            WriteRegister(autoIncrement ? (address + k) & 0x3F : address, quint8(data.at(k)));
    }
    return reply;
}

void SimDebugCore::SetCaptureHooks(std::shared_ptr<CaptureHooks> hooks)
{
    // Waits for a frame in progress, so hooks are not exchanged in the middle of one.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hooks = std::move(hooks);
}

std::shared_ptr<SimDebugCore::CaptureHooks> SimDebugCore::CaptureHooksOf() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hooks;
}

void SimDebugCore::Attach(const std::shared_ptr<SimProbe> &probe, const std::shared_ptr<SimDebugCore> &core)
{
    probe->AttachI2cDevice(4, 0x08, std::make_shared<SimDebugCoreI2c>(core));
}

QByteArray SimDebugCore::MgtWords(const QVector<quint16> &words)
{
    QByteArray frame;
    // Keeps the eight data bits of each word and drops bits 8 and 9.
    for (quint16 w : words)
        frame.append(char(w & 0xFF));
    // 0x40 is the read flag Frame tests; a read request is just its two header bytes, so words
    // after them are cut off.
    if (frame.size() >= 2 && (quint8(frame.at(0)) & 0x40) != 0)
        frame.truncate(2);
    return Frame(frame);
}
