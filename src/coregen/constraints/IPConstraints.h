#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QString>

#include <memory>

class CfgDB;
class CfgDBCaptureUnits;
class CfgDBLinkSettings;
class CfgDBRunInsertion;
class QTextStream;
class VivadoIntf;
class WholeFileDevice;

// The constraints step: turns the probe-link settings of the project into the pinout script
// "<instance>_pinout.tcl" and the timing file "<instance>_timing.sdc" in the run's scripts folder.
// This base writes the pinout script with the tool's line formats; the vendor classes supply those
// formats and the timing file.
class IPConstraints : public IpInsertBase
{
    Q_OBJECT

public:
    static constexpr quint32 PinoutFileFailed = 0x80030505;
    static constexpr quint32 PinoutSourceFailed = 0x80030506;
    static constexpr quint32 TimingExceptionsFailed = 0x80030507;
    static constexpr quint32 TimingFileFailed = 0x80030509;

    IPConstraints();
    ~IPConstraints() override;

    void SetConfiguration(CfgDB *project);
    // The scripts folder becomes "<folder>/scripts".
    void SetOutputFolder(const QString &folder);
    void SetToolVersion(const QString &version) { m_toolVersion = version; }
    // The link through which the netlist flow sources the files; its log lines become the step's.
    void SetVivadoIntf(VivadoIntf *link);

    // Writes both files (and sources them in the netlist flow): 0 or the first failure, logged.
    virtual quint32 Run();
    // The "# MGT data" section and, with withClock, the "# MGT clock" section.
    virtual quint32 WriteTransceiverConstraints(bool withClock);
    virtual QString PinLocationLine(const QString &pin, const QString &port) = 0;
    virtual QString IoStandardLine(const QString &port, const QString &ioStandard) = 0;
    // Per-pin hooks, called after the location line of the reference-clock pin and of every lane
    // pin; nothing here.
    virtual void RefClockIoConstraints(QTextStream &out, const QString &port);
    virtual void TransceiverIoConstraints(QTextStream &out, const QString &port);
    virtual quint32 TransceiverLocConstraints(QTextStream &out);
    virtual quint32 GtCommonConstraints(QTextStream &out);
    virtual quint32 WriteFiles() = 0;
    virtual QString GtTypeName() = 0;

    QString ScriptsFolder() const { return Folder(); }
    QString PinoutPath() const { return m_pinoutPath; }
    QString TimingPath() const { return m_timingPath; }
    QString ToolVersion() const { return m_toolVersion; }
    // "<instance>_wrapper", the entity whose ports are constrained.
    QString WrapperName() const;
    bool IsNetlistFlow() const;

    // A period or frequency with six significant digits, plain unless the decimal exponent is
    // below -4 or at least 6, trailing zeros dropped (8, 6.4, 1.55152).
    static QString FormatSignificant(double value);

protected:
    // The text of a failure: the code's message, with the file that could not be written and the
    // system's reason when that was the failure; in the netlist flow followed by the tool's last
    // reply.
    QString ToolErrorText(quint32 status) const;
    quint32 LogCode(quint32 status, bool box);
    // "<scripts>/<instance>_<suffix>".
    QString ScriptPath(const QString &suffix) const;
    // Opens a script for writing: the file and its stream, or false (the reason kept for the
    // step's failure text). The script takes its name only when closed and kept.
    bool OpenScript(const QString &path, std::unique_ptr<WholeFileDevice> &file, std::unique_ptr<QTextStream> &stream);
    // Flushes and closes a script: false when any of it could not be written, the reason kept.
    // A script that failed or is not kept never takes its name: nothing half-written is taken
    // for the step's result, and an earlier script stays as it was.
    bool CloseScript(std::unique_ptr<WholeFileDevice> &file, std::unique_ptr<QTextStream> &stream, bool keep);
    // Sources a script through the tool link: true when sourced or there is no link (then it says
    // so in an Info line).
    bool SourceThroughLink(const QString &path, const QString &what);

    CfgDB *m_project = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    CfgDBLinkSettings *m_linkSettings = nullptr;
    CfgDBRunInsertion *m_runInsertion = nullptr;
    VivadoIntf *m_link = nullptr;
    QString m_pinoutPath;
    std::unique_ptr<WholeFileDevice> m_pinoutFile;
    std::unique_ptr<QTextStream> m_pinoutStream;
    QString m_timingPath;
    QString m_toolVersion;
    // The script that could not be written and why, for the step's failure text.
    QString m_writeFailure;
    // Lanes that also carry the downstream link share a Quartus reconfiguration group.
    bool m_reconfigGroupLines = true;

private:
    quint32 WritePinout();
    quint32 OpenPinoutFile();
    quint32 WriteI2cConstraints();
    quint32 SourcePinoutFile();
};
