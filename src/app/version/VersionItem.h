#pragma once

#include <QString>

// One element of the version file: its tag and the attributes it has or inherits.
class VersionItem
{
public:
    // Assigns the field of that name ("ItemType", "Name", "Release", "Build", "Version");
    // other names are ignored.
    void SetAttribute(const QString &name, const QString &value);

    QString ItemType() const { return m_itemType; }
    void SetItemType(const QString &value) { m_itemType = value; }
    QString Name() const { return m_name; }
    void SetName(const QString &value) { m_name = value; }
    QString Release() const { return m_release; }
    void SetRelease(const QString &value) { m_release = value; }
    QString Build() const { return m_build; }
    void SetBuild(const QString &value) { m_build = value; }
    QString Version() const { return m_version; }
    void SetVersion(const QString &value) { m_version = value; }

private:
    QString m_itemType;
    QString m_name;
    QString m_release;
    QString m_build;
    QString m_version;
};
