#pragma once

#include <QString>

// The running operating system as the version file names it: a product type (windows, centos,
// macos, debian, ...) and a product version, cut to its major number on CentOS and macOS.
class OsInfo
{
public:
    OsInfo();
    OsInfo(const QString &productType, const QString &productVersion);

    QString ProductType() const { return m_productType; }
    QString ProductVersion() const { return m_productVersion; }

private:
    void Adjust();

    QString m_productType;
    QString m_productVersion;
};
