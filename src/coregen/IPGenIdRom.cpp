/*
 * Packs a project's identity, link settings and capture units into a byte array and prints it as
 * the memory file of the chosen vendor. Writing a file always rebuilds the bytes first, and
 * building starts by sizing the array, so the fixed offsets below are in range even without a
 * project. The text functions only print what the array holds. Offsets, field widths and bit
 * positions are a contract with the reader of the ROM and cannot change on one side alone.
 */
#include "coregen/IPGenIdRom.h"

#include "capture/layout/CaptureUnitWidths.h"
#include "foundation/files/WholeFile.h"
#include "project/CfgDB.h"
#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBCaptureUnits.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBCoreInsertion.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"

#include <QTextStream>

namespace {

constexpr quint32 RomFileError = 0x80030410;

// Bytes 0 and 1 are the header, 2 to 17 the UUID, 32 to 37 the link, 47 the unit count, and the
// entries start at 48. The bytes between are not written with data and stay 0.
constexpr int HeaderLow = 0;
constexpr int HeaderHigh = 1;
constexpr int UuidFirst = 2;
constexpr int LinkByte = 32;
constexpr int UpstreamLanesByte = 35;
constexpr int LineRateByte = 36;
constexpr int UnitCountByte = 47;
constexpr int FirstEntry = 48;
constexpr int EntryBytes = 8;

// The low `bits` bits of v: a value wider than its field must not reach the neighbouring field.
constexpr quint32 Field(qint64 v, int bits)
{
    // Keeps a value in its field by dropping the high bits: 300 in 8 bits becomes 44. bits must
    // stay below 32, or the shift is undefined.
    return quint32(v) & ((1u << bits) - 1u);
}

quint8 FifoDepthCode(int depth)
{
    switch (depth) {
    case 2048: return 1;
    case 4096: return 2;
    case 8192: return 3;
    // Any depth not listed gets code 0, so such depths cannot be told apart in the ROM.
    default: return 0;
    }
}

QString Binary(quint8 byte)
{
    return QStringLiteral("%1").arg(byte, 8, 2, QLatin1Char('0'));
}

} // namespace

IPGenIdRom::IPGenIdRom() : QObject(nullptr) {}

void IPGenIdRom::SetConfiguration(CfgDB *project)
{
    m_project = project;
    Resize();
}

int IPGenIdRom::Depth()
{
    Resize();
    return m_content.size();
}

void IPGenIdRom::Resize()
{
    const int units = m_project != nullptr ? m_project->CoreInsertion()->CaptureUnits()->NrOfCaptureUnits() : 0;
    // Ten entries of 8 bytes from offset 48 end exactly at 128; an eleventh needs the large ROM.
    const int depth = units <= SmallDepthUnits ? SmallDepth : LargeDepth;
    // The array starts empty, so the first call always sizes and clears it.
    if (depth == m_content.size())
        return;
    m_content.resize(depth);
    std::fill(m_content.begin(), m_content.end(), quint8(0));
}

void IPGenIdRom::Build()
{
    Resize();
    quint8 *rom = m_content.data();
    rom[HeaderLow] = 8;
    rom[HeaderHigh] = 1;
    if (m_project == nullptr)
        return;
    const CfgDBCoreInsertion *core = m_project->CoreInsertion();
    const QList<quint8> uuid = UuidToBytes(m_uuid.value_or(core->Uuid()));
    // Bounded to 16 bytes so that a longer list could not run on past the UUID's place.
    for (int i = 0; i < uuid.size() && i < 16; ++i)
        rom[UuidFirst + i] = uuid.at(i);

    const CfgDBLinkSettings *link = core->LinkSettings();
    const CfgDBDownstream *down = link->Downstream();
    // Bit 7 marks link type 1, bit 6 holds the connector type and bits 0 to 3 the number of links:
    // type 1, connector 1 and 4 links give 0xC4.
    rom[LinkByte] = quint8((down->LinkType() == 1 ? 0x80 : 0) | (Field(link->Connector()->Type(), 1) << 6)
                           | Field(down->NrOfLinks(), 4));
    rom[LinkByte + 1] = 0;
    rom[LinkByte + 2] = 0;
    rom[UpstreamLanesByte] = quint8(Field(link->Upstream()->NrOfEnabledMGTs(), 8));
    // Whole megabits, low byte first: 10312500000 becomes 10312, or 0x2848, stored as 0x48 and
    // 0x28.
    const quint32 megabits = Field(link->RefClock()->LineRate() / 1000000, 16);
    rom[LineRateByte] = quint8(megabits & 0xFF);
    rom[LineRateByte + 1] = quint8(megabits >> 8);

    const CfgDBCaptureUnits *units = core->CaptureUnits();
    const int count = units->NrOfCaptureUnits();
    rom[UnitCountByte] = quint8(Field(count, 8));
    for (int i = 0; i < count; ++i) {
        const int at = FirstEntry + EntryBytes * i;
        // Stops before an entry that would cross the end of the array; 256 bytes have room for 26.
        if (at + EntryBytes > m_content.size())
            break;
        const CfgDBCaptureUnit *u = units->CaptureUnit(i);
        // Two 12-bit widths share three bytes, with the middle one split between them. A trigger
        // width of 300 (0x12C) and a data width of 1000 (0x3E8) give 0x2C, 0x81, 0x3E.
        const quint32 t = Field(u->MaxTriggerWidth(), 12);
        const quint32 w = Field(u->MaxDataWidth(), 12);
        const quint32 cw = Field(u->CounterWidth(), 6);
        quint8 *e = rom + at;
        e[0] = quint8(t & 0xFF);
        e[1] = quint8((t >> 8) | ((w & 0x0F) << 4));
        e[2] = quint8(w >> 4);
        e[3] = quint8(Field(u->NrOfDataGroups(), 4) | (Field(u->NrOfTriggerUnits(), 4) << 4));
        // The 6-bit counter width straddles two bytes: its low two bits go on top here, the other
        // four at the bottom of the next. A width of 37 puts 1 here and 9 there, and with a FIFO
        // depth of 4096 the next byte is 0x29.
        e[4] = quint8((u->TriggerUnitType() != 0 ? 1 : 0) | (Field(u->SequencerDepth(), 5) << 1) | ((cw & 0x03) << 6));
        e[5] = quint8((cw >> 2) | (quint32(FifoDepthCode(u->FifoDepth())) << 4));
        e[6] = u->StorageQualification() ? 1 : 0;
    }
}

QString IPGenIdRom::CoeText() const
{
    QString text = QStringLiteral("; ROM with IP Identification parameters\n;\n"
                                  "memory_initialization_radix=2;\n"
                                  "memory_initialization_vector=\n");
    // Commas separate the values and the semicolon after the last one closes the vector.
    for (int i = 0; i < m_content.size(); ++i)
        text += Binary(m_content[i]) + (i + 1 < m_content.size() ? QStringLiteral(",\n") : QStringLiteral(";\n"));
    return text;
}

QString IPGenIdRom::MifText() const
{
    QString text = QStringLiteral("-- ROM with IP Identification parameters\n--\n"
                                  "DEPTH = %1;\n"
                                  "WIDTH = 8;\n"
                                  "ADDRESS_RADIX = HEX;\n"
                                  "DATA_RADIX = BIN;\n"
                                  "CONTENT\n"
                                  "BEGIN\n"
                                  "\n")
                       .arg(m_content.size());
    // Two hex digits are enough for the addresses, as the largest depth ends at ff.
    for (int i = 0; i < m_content.size(); ++i)
        text += QStringLiteral("%1 : %2;\n").arg(i, 2, 16, QLatin1Char('0')).arg(Binary(m_content[i]));
    text += QStringLiteral("\nEND\n");
    return text;
}

quint32 IPGenIdRom::WriteFile(const QString &path, QString *why)
{
    // Built on every write, so changes made to the project since the last one are picked up.
    Build();
    QString text;
    if (m_vendor == Vivado)
        text = CoeText();
    else if (m_vendor == Quartus)
        text = MifText();
    QString reason;
    if (WholeFile::Save(path, text.toLatin1(), &reason))
        return 0;
    if (why != nullptr)
        *why = QStringLiteral("Cannot write %1: %2.").arg(path, reason);
    return RomFileError;
}
