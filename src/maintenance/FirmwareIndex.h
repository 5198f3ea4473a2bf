#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class Firmware;

// The index of the firmware package: per probe model its factory and application image with
// revision, build and update rules. Read from the package's "index.xml"; the writing side copies
// the enabled images under their fixed names (after checking their bitstream headers) and writes
// a matching index.
class FirmwareIndex : public QObject
{
    Q_OBJECT
public:
    enum FirmwareTypes { FactoryKr4400 = 0, ApplicationKr4400 = 1, FactoryKr8800 = 2, ApplicationKr8800 = 3 };

    static constexpr quint32 OpenFailed = 0x80020B04;
    static constexpr quint32 Corrupted = 0x80020B06;

    FirmwareIndex();
    ~FirmwareIndex() override;

    void Reset();
    // 0, OpenFailed or Corrupted (also for a "Firmware" element that lacks a required attribute).
    quint32 Read(const QString &path);
    // 0, -1, or the status of CopyFirmwareFiles.
    int Write(const QString &indexPath, const QString &folder);
    Firmware *Entry(int key) const { return m_firmwares.value(key); }
    QString Version() const { return m_version; }
    QString FileName(int key) const { return m_fileNames.value(key); }
    QString UserId(int key) const { return m_userIds.value(key); }

public slots:
    int FileCorrupted();
    void MakeFirmwareFileNames();
    void MakeFirmwareUserIds();
    void MakeFirmwares();
    void DeleteFirmwares();
    FirmwareTypes AppFirmwareTypeFromFactoryFirmwareType(FirmwareTypes type);
    int CopyFirmwareFiles(const QString &folder);

signals:
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

private:
    quint32 Corrupt();

    QString m_version;
    QMap<int, QString> m_fileNames;
    QMap<int, QString> m_userIds;
    QMap<int, Firmware *> m_firmwares;
};
