/*
 * Keeps the user's FPGA choice and answers questions about the family by matching its text.
 * SetPart fills package, speed grade and tile type from the device database, while the family is
 * set separately and is not changed by it. A part the database does not know is held apart from
 * the valid one, so that saving can return it to the file.
 */
#include "project/CfgDBFpga.h"

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaFamily.h"

#include <QDomDocument>
#include <QDomElement>

namespace {
constexpr quint32 FpgaNotFound = 0x80010005;
}

quint32 CfgDBFpga::SetPart(const QString &part)
{
    m_part = part;
    // Cleared on every call, so a caller that wants to keep an unknown text must store it after
    // this call, as CfgDBLinkSettings::ReadFpga does.
    m_unknownPart.clear();
    const FpgaFamily *family = FpgaDb::Instance()->FamilyOfPart(part);
    const Fpga *fpga = family ? family->FindPart(part, false) : nullptr;
    if (!fpga) {
        m_part.clear();
        return FpgaNotFound;
    }
    m_package = fpga->Package();
    m_speedGrade = fpga->SpeedGrade();
    m_tileType = fpga->TileType();
    return 0;
}

bool CfgDBFpga::IsUltraScalePlus() const { return m_family.contains(QLatin1String("UltraScale+")); }

bool CfgDBFpga::IsUltraScale() const
{
    // "UltraScale+" also contains "UltraScale", so the plus families have to be ruled out here.
    return m_family.contains(QLatin1String("UltraScale")) && !m_family.contains(QLatin1String("UltraScale+"));
}

bool CfgDBFpga::IsSeries7() const { return !m_family.contains(QLatin1String("UltraScale")); }
// A substring match, so variants such as "Artix-7 - Low Voltage" count too.
bool CfgDBFpga::IsArtix7() const { return m_family.contains(QLatin1String("Artix-7")); }
bool CfgDBFpga::IsKintex7() const { return m_family.contains(QLatin1String("Kintex-7")); }
bool CfgDBFpga::IsVirtex7() const { return m_family.contains(QLatin1String("Virtex-7")); }
bool CfgDBFpga::IsZynq7000() const { return m_family == QLatin1String("Zynq-7000"); }
bool CfgDBFpga::IsCyclone10() const { return m_family == QLatin1String("Cyclone 10"); }
bool CfgDBFpga::IsArria10() const { return m_family == QLatin1String("Arria 10"); }
bool CfgDBFpga::IsStratix10() const { return m_family == QLatin1String("Stratix 10"); }

bool CfgDBFpga::IsLowVoltage(int *mv) const
{
    // Whole names are compared here. The caller may pass a null mv, and its target is left
    // untouched for other families.
    const bool low = m_family == QLatin1String("Artix-7 - Low Voltage")
                     || m_family == QLatin1String("Kintex-7 - Low Voltage")
                     || m_family == QLatin1String("Kintex-7 - Defense-grade Low Voltage");
    if (low && mv)
        *mv = 900;
    return low;
}

bool CfgDBFpga::operator==(const CfgDBFpga &o) const
{
    return m_family == o.m_family && m_package == o.m_package && m_speedGrade == o.m_speedGrade
           && m_part == o.m_part && m_tileType == o.m_tileType && m_unknownPart == o.m_unknownPart;
}

void CfgDBFpga::WriteXml(QDomDocument &doc, QDomElement &parent) const
{
    QDomElement e = doc.createElement(QStringLiteral("Fpga"));
    e.setAttribute(QStringLiteral("Family"), m_family);
    // A part the database does not know goes back to the file as it was read.
    e.setAttribute(QStringLiteral("Part"), m_part.isEmpty() ? m_unknownPart : m_part);
    if (!m_tileType.isEmpty())
        e.setAttribute(QStringLiteral("TileType"), m_tileType);
    parent.appendChild(e);
}
