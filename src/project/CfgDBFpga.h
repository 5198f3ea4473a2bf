#pragma once

#include <QString>

class QDomDocument;
class QDomElement;

// The user's FPGA: family, part and what the device database tells about the part.
class CfgDBFpga
{
public:
    CfgDBFpga() = default;

    void Reset() { *this = CfgDBFpga(); }

    QString Family() const { return m_family; }
    void SetFamily(const QString &family) { m_family = family; }
    QString Package() const { return m_package; }
    QString SpeedGrade() const { return m_speedGrade; }
    QString Part() const { return m_part; }
    // Looks the part up in the device database and copies its package, speed grade and tile type.
    // Returns 0, or 0x80010005 with the part emptied when the database does not know it.
    quint32 SetPart(const QString &part);
    // The part a project file named that the device database does not know (Part() is empty
    // then). It is only written back to the file and named in messages; a part chosen with
    // SetPart replaces it.
    QString UnknownPart() const { return m_unknownPart; }
    QString TileType() const { return m_tileType; }

    bool IsUltraScalePlus() const;
    bool IsUltraScale() const;
    bool IsSeries7() const;
    bool IsArtix7() const;
    bool IsKintex7() const;
    bool IsVirtex7() const;
    bool IsZynq7000() const;
    bool IsCyclone10() const;
    bool IsArria10() const;
    bool IsStratix10() const;
    // Low-voltage 7-series families; the supply in millivolts (900) is stored through mv.
    bool IsLowVoltage(int *mv) const;

    bool operator==(const CfgDBFpga &other) const;
    bool operator!=(const CfgDBFpga &other) const { return !(*this == other); }

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;

private:
    friend class CfgDBLinkSettings;
    void SetUnknownPart(const QString &part) { m_unknownPart = part; }

    QString m_family;
    QString m_package;
    QString m_speedGrade;
    QString m_part;
    QString m_tileType;
    QString m_unknownPart;
};
