#pragma once

#include <QString>
#include <QStringList>

class CfgDB;
class CfgDBCaptureUnits;
class CfgDBLinkSettings;
class CfgDBRunInsertion;

// Writes the VHDL component package of the core's wrapper, "<output>/<name>_pkg.vhd": package
// "<name>_pkg" with the component "<name>" whose ports are the core port list, so that a VHDL
// design can instantiate the wrapper entity that the HDL configuration generated.
class IPMakeVhdlComponent
{
public:
    static constexpr quint32 ComponentFileFailed = 0x80030424;

    IPMakeVhdlComponent();
    virtual ~IPMakeVhdlComponent();

    // Keeps the project's link settings, capture units and run settings (not owned); read again on
    // every write.
    void SetConfiguration(CfgDB *project);
    void SetName(const QString &name) { m_name = name; }
    void SetDifferentialPorts(bool differential) { m_differentialPorts = differential; }
    QString Name() const { return m_name; }
    bool DifferentialPorts() const { return m_differentialPorts; }

    // Writes the package: 0, or ComponentFileFailed when the file cannot be created or written
    // (an earlier file of that name then stays as it was).
    virtual quint32 WriteFile();
    // The file the last write could not write and the system's reason; empty after a good one.
    QString WriteFailure() const { return m_writeFailure; }

    // The text followed by blanks up to `width` characters; a longer text stays whole.
    static QString PadRight(const QString &text, int width);
    // The package text for the bound project.
    QString PackageText();

protected:
    CfgDBRunInsertion *RunSettings() const { return m_runSettings; }

private:
    void BuildPortLists();

    QString m_name;
    bool m_differentialPorts = true;
    CfgDBLinkSettings *m_linkSettings = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    CfgDBRunInsertion *m_runSettings = nullptr;
    QStringList m_triggerAndDataPorts;
    QStringList m_downstreamI2cPorts;
    QStringList m_upstreamPorts;
    QString m_indent;
    QString m_writeFailure;
};
