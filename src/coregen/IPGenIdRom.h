#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <QVarLengthArray>

#include <optional>

class CfgDB;

// The identification ROM of a generated core: the configuration's UUID, the link settings and one
// 8-byte entry per capture unit, written as a Vivado coefficient file (.coe) or a Quartus memory
// initialisation file (.mif). The capture engine reads the ROM back (IPIdRom) and compares it with
// the open project, so every field here is masked to the width that reader decodes.
class IPGenIdRom : public QObject
{
    Q_OBJECT

public:
    enum Vendor { Vivado = 0, Quartus = 1 };

    static constexpr int SmallDepth = 128;
    static constexpr int LargeDepth = 256;
    // Up to this many capture units fit in the small ROM.
    static constexpr int SmallDepthUnits = 10;

    IPGenIdRom();

    // Binds the project (not owned) and sizes the content.
    void SetConfiguration(CfgDB *project);
    void SetVendor(const int &vendor) { m_vendor = vendor; }
    // The Uuid the ROM carries: that of the core an insertion run is making, which the project
    // takes only once the core is made. Until one is set, the project's own.
    void SetUuid(const QUuid &uuid) { m_uuid = uuid; }

    // Sizes the content and returns the depth, 128 or 256.
    int Depth();
    // Builds the content and writes the file of the vendor's format: 0, or 0x80030410 when the file
    // cannot be written (a previous file at the path is then left as it was, and why, when given,
    // names the file and the system's reason). A vendor other than Vivado or Quartus writes an
    // empty file.
    quint32 WriteFile(const QString &path, QString *why = nullptr);
    // Resizes the content to the depth the number of capture units needs; a changed depth clears
    // every byte, an unchanged one keeps them.
    void Resize();

signals:
    void Log(const QString &text, quint32 type, bool msgBox);
    void Log(const QString &text, quint32 type);

private:
    void Build();
    QString CoeText() const;
    QString MifText() const;

    CfgDB *m_project = nullptr;
    std::optional<QUuid> m_uuid;
    QVarLengthArray<quint8, LargeDepth> m_content;
    int m_vendor = -1;
};
