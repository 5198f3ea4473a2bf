#pragma once

#include "maintenance/FirmwareIndex.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

class Firmware;
class FirmwareUpdateDialog;
class MMRAccess;
class SPIFlash;

// Compares the probe's flash images with the firmware package shipped with the program and, when
// the package is newer (or forced, or the probe runs its fallback image), offers the update and
// writes the images. 0 means the probe's firmware is acceptable.
class FirmwarePackageCheck : public QObject
{
    Q_OBJECT
public:
    struct Version
    {
        int model = 0;
        int revision = 0;
        int build = 0;
        int Order() const { return revision * 256 + build; }
        QString Text() const { return QString("%1.%2.%3").arg(model).arg(revision).arg(build); }
    };

    static constexpr quint32 NotConnected = 0x80020001;
    static constexpr quint32 VersionReadFailed = 0x80020B01;
    static constexpr quint32 TypeReadFailed = 0x80020B02;
    static constexpr quint32 PackageMissing = 0x80020B03;
    static constexpr quint32 PackageBroken = 0x80020B05;
    static constexpr quint32 PackageCorrupted = 0x80020B06;
    static constexpr quint32 InvalidHardware = 0x80020B09;
    static constexpr quint32 FactoryAddress = 0;
    static constexpr quint32 ApplicationAddress = 0x800000;
    // The images' regions: the parameter block at 0xFF0000 must never be touched.
    static constexpr qint64 FactoryRegionBytes = 0x800000;
    static constexpr qint64 ApplicationRegionBytes = 0x7F0000;

    FirmwarePackageCheck(MMRAccess *access, SPIFlash *flash, QObject *owner);
    ~FirmwarePackageCheck() override;

    // The package file; "package.fu" in the application folder unless set.
    void SetPackagePath(const QString &path) { m_packagePath = path; }

    quint32 CheckProbeFirmware();

    quint32 ExtractPackage(QString &fileName, const QString &folder);
    bool ProbeConnected() const;
    quint32 ReadFirmwareType(int &kind);
    quint32 ReadFirmwareVersion(Version &version);
    void DecideUpdates(QString &note);

    bool UpdateFactory() const { return m_updateFactory; }
    bool UpdateApplication() const { return m_updateApplication; }
    bool UpToDate() const { return m_upToDate; }

public slots:
    void UpdateFirmware(qint32 &status);

signals:
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

private:
    quint32 CheckImageFile(const Firmware *entry, qint64 regionBytes) const;
    quint32 Fail(quint32 status);

    FirmwareIndex m_index;
    int m_runningKind = 1;
    Version m_probe;
    Version m_packageFactory;
    Version m_packageApplication;
    Firmware *m_factory = nullptr;
    Firmware *m_application = nullptr;
    bool m_updateFactory = false;
    bool m_updateApplication = false;
    bool m_upToDate = false;
    MMRAccess *m_access;
    SPIFlash *m_flash;
    QObject *m_owner;
    QTemporaryDir m_folder;
    FirmwareUpdateDialog *m_dialog = nullptr;
    QString m_packagePath;
};
