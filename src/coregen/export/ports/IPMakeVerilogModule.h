#pragma once

#include <QString>
#include <QStringList>

class CfgDB;
class CfgDBCaptureUnits;
class CfgDBLinkSettings;
class CfgDBRunInsertion;

// Writes the Verilog declaration of the core's wrapper, "<output>/<name>_module.v": a module with
// the wrapper's name and the core port list, without a body, so that a Verilog design can
// instantiate the wrapper entity that the HDL configuration generated. The receive lane is declared
// only with the transceiver downstream link. A vector without bits (a trigger of no bits, no
// upstream lane) has no Verilog form: its port is left out, as the VHDL entity's null range carries
// no bits either.
class IPMakeVerilogModule
{
public:
    static constexpr quint32 ModuleFileFailed = 0x80030424;

    IPMakeVerilogModule();
    virtual ~IPMakeVerilogModule();

    void SetConfiguration(CfgDB *project);
    void SetName(const QString &name) { m_name = name; }
    void SetDifferentialPorts(bool differential) { m_differentialPorts = differential; }
    QString Name() const { return m_name; }
    bool DifferentialPorts() const { return m_differentialPorts; }

    // Writes the module: 0, or ModuleFileFailed when the file cannot be created or written (an
    // earlier file of that name then stays as it was).
    virtual quint32 WriteFile();
    // The file the last write could not write and the system's reason; empty after a good one.
    QString WriteFailure() const { return m_writeFailure; }

    static QString PadRight(const QString &text, int width);
    // The module text for the bound project.
    QString ModuleText();

protected:
    CfgDBRunInsertion *RunSettings() const { return m_runSettings; }

private:
    void BuildHeaderEntries();
    void BuildDeclarations();
    void WriteEntries(QString &text, const QStringList &entries) const;

    QString m_name;
    QString m_writeFailure;
    bool m_differentialPorts = true;
    CfgDBLinkSettings *m_linkSettings = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    CfgDBRunInsertion *m_runSettings = nullptr;
    QStringList m_triggerAndData;
    QStringList m_downstreamI2c;
    QStringList m_upstream;
    QString m_indent;
};
