#pragma once

#include <QString>

class CfgDB;

// The base of the vendor's integration files for the user: it keeps the project and writes
// nothing; the Quartus writer adds the settings fragment and the source list.
class IPMakeVendorSpecificTemplate
{
public:
    IPMakeVendorSpecificTemplate();
    virtual ~IPMakeVendorSpecificTemplate();

    void SetConfiguration(CfgDB *project) { m_project = project; }
    // Writes nothing here; 0.
    virtual quint32 WriteFile();
    // The file the last write could not write and the system's reason; empty after a good one.
    QString WriteFailure() const { return m_writeFailure; }

protected:
    CfgDB *Project() const { return m_project; }

    QString m_writeFailure;

private:
    CfgDB *m_project = nullptr;
};
