#pragma once

#include "insertion/check/IPInsert.h"

#include <QString>

#include <memory>

class QTextStream;
class WholeFileDevice;
class VivadoIntf;

// The configuration check and the insertion of the Vivado edition. Besides the shared checks it
// validates the probed nets and the capture clocks in the user's synthesized design open in the
// linked Vivado (CheckProbe.tcl), inserts the generated core netlist as a cell of that design
// (InsertIp.tcl) and wires it in: probes, capture clocks, transceiver and reference-clock ports,
// the I2C interface and the tie-off of every other core input (ConnectProbe.tcl). The scripts are
// written into <work folder>/scripts and sourced through the Vivado link; a script reports a
// failure by a result that begins with "ERROR:".
//
// Every name and path from the project goes into the scripts as one Tcl word (TclQuote), and the
// scripts connect nets from variables, never by evaluating text built from names: a name holding
// braces or brackets stays a name and runs nothing in the user's Vivado.
class IPInsertXil : public IPInsert
{
    Q_OBJECT

public:
    static constexpr quint32 ScriptFailed = 0x80030413;
    static constexpr quint32 InsertFailed = 0x80030502;
    static constexpr quint32 ConnectFailed = 0x80030503;
    static constexpr quint32 CheckFailed = 0x80030504;
    static constexpr quint32 NoImplementation = 0x8003050c;
    static constexpr quint32 ImplementationNotFound = 0x8003050d;
    static constexpr quint32 NoImplementationSelected = 0x80030514;
    static constexpr quint32 PartMismatch = 0x80030516;

    IPInsertXil();
    ~IPInsertXil() override;

    // The link to the user's Vivado (borrowed); its log lines reach this step's log.
    void SetVivadoIntf(VivadoIntf *vivado);

    quint32 CheckConfiguration() override;
    // Inserts the core netlist (empty: <work folder>/vdr_top.edf) on the rows "Inserting debug
    // core" and "Connecting probes".
    quint32 Insert(const QString &coreNetlist) override;
    void SetCancelled(bool cancelled) override { m_cancelled = cancelled; }

    // The implementation run the project names must be one of the Vivado project's.
    quint32 CheckImplementation();
    // Compares the Vivado project's part with the configured one.
    quint32 CheckPart();
    // The implementation option's run, with its own messages.
    quint32 ValidateImplementation();

    QString WrapperName() const;
    QString InstanceName() const;

    // Starts <work folder>/scripts/<name>, which replaces an earlier script only once written
    // whole; 0 or ScriptFailed (logged with the system's reason).
    quint32 OpenScript(const QString &name);
    // Gives the written script its name and sources it in Vivado: ScriptFailed (logged with the
    // system's reason) when it could not be written whole; on a tool failure the link's last reply
    // goes to reply.
    quint32 RunScript(QString *reply = nullptr);
    // Ends the script; one that was not run takes its name all the same, when written whole.
    void CloseScript();
    // "Cannot write <script>: <the system's reason>."
    QString ScriptFailure() const;
    QString ScriptPath() const { return m_scriptPath; }

    // Section writers: each appends its text to the open script and returns 0.
    quint32 WriteProbeCheck();
    quint32 WriteClockCheck();
    quint32 WriteInsertCell(const QString &coreNetlist);
    quint32 WriteConnectProbes();
    quint32 WriteCaptureClocks();
    quint32 WriteTransceivers();
    quint32 WriteI2c();
    quint32 WriteTieOff();

private:
    // Logs the code's text, the tool line and Vivado's last reply (after replacing the reply's
    // " - " and " -" joints by line breaks when asked) at Error level with a box.
    void ReportToolFailure(quint32 code, bool splitJoints);
    // Ends the running row by the outcome; the code is returned.
    quint32 EndRow(quint32 rc, bool reportFailure, bool splitJoints);
    void Write(const QString &text);
    bool IsNetlistFlow() const;

    VivadoIntf *m_vivado = nullptr;
    std::unique_ptr<WholeFileDevice> m_scriptFile;
    std::unique_ptr<QTextStream> m_stream;
    QString m_scriptPath;
    QString m_separator;
};
