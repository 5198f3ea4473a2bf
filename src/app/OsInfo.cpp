/*
 * Takes the system's product type and version from Qt, or from the caller, and normalises both
 * once at construction, so the getters return adjusted values.
 */
#include "app/OsInfo.h"

#include <QSysInfo>

OsInfo::OsInfo() : OsInfo(QSysInfo::productType(), QSysInfo::productVersion()) {}

OsInfo::OsInfo(const QString &productType, const QString &productVersion)
    : m_productType(productType), m_productVersion(productVersion)
{
    Adjust();
}

void OsInfo::Adjust()
{
    // "CentOS" with version "7.9" becomes "centos" and "7".
    if (m_productType == QLatin1String("CentOS")) {
        m_productType = QStringLiteral("centos");
        m_productVersion = m_productVersion.section(QLatin1Char('.'), 0, 0);
    } else if (m_productType == QLatin1String("macos")) {
        m_productVersion = m_productVersion.section(QLatin1Char('.'), 0, 0);
    }
}
