#pragma once

#include <QString>

// The name of the wave configuration file beside an open database; the class tells its users how
// to reach the file (a local file, or one behind the database's remote file service).
class CfgFile
{
public:
    CfgFile();
    virtual ~CfgFile();

    virtual CfgFile *Clone() const = 0;

    QString getFileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }

protected:
    CfgFile(const CfgFile &) = default;
    CfgFile &operator=(const CfgFile &) = default;

private:
    QString m_fileName;
};
