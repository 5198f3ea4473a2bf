#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QString>

// One image entry of the firmware package index: a probe model's factory or application image.
class Firmware : public QObject
{
    Q_OBJECT
public:
    explicit Firmware(const QString &type);

    QString Type() const { return m_type; }
    void SetType(const QString &type) { m_type = type; }
    bool Enable() const { return m_enable; }
    void SetEnable(bool enable) { m_enable = enable; }
    quint32 FpgaRevision() const { return m_fpgaRevision; }
    void SetFpgaRevision(quint32 revision) { m_fpgaRevision = revision; }
    quint32 FpgaBuild() const { return m_fpgaBuild; }
    void SetFpgaBuild(quint32 build) { m_fpgaBuild = build; }
    QString FirmwareFile() const { return m_firmwareFile; }
    void SetFirmwareFile(const QString &file) { m_firmwareFile = file; }
    bool AllowDowngrade() const { return m_allowDowngrade; }
    void SetAllowDowngrade(bool allow) { m_allowDowngrade = allow; }
    bool ForceUpdate() const { return m_forceUpdate; }
    void SetForceUpdate(bool force) { m_forceUpdate = force; }
    bool EraseOnly() const { return m_eraseOnly; }
    void SetEraseOnly(bool eraseOnly) { m_eraseOnly = eraseOnly; }

    // Every field but Type back to its default.
    void Reset();
    // Reads a "Firmware" element; returns the number of required attributes it lacks (each one
    // also emitted as FileCorrupted).
    int ReadXml(const QDomElement &element);
    void WriteXml(QDomDocument &document, QDomNode parent) const;

signals:
    int FileCorrupted();

private:
    QString m_type;
    bool m_enable = false;
    quint32 m_fpgaRevision = 0;
    quint32 m_fpgaBuild = 0;
    QString m_firmwareFile;
    bool m_allowDowngrade = false;
    bool m_forceUpdate = false;
    bool m_eraseOnly = false;
};
