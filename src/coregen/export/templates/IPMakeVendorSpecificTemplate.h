#pragma once

#include <QtGlobal>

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

protected:
    CfgDB *Project() const { return m_project; }

private:
    CfgDB *m_project = nullptr;
};
