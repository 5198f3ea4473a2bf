#pragma once

#include "insertion/base/IpInsertBase.h"
#include "insertion/base/RunSettingsChecks.h"
#include "insertion/check/ProbeConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

class CfgDB;
class CfgDBCaptureUnits;
class CfgDBDownstream;
class CfgDBFpga;
class CfgDBImplementation;
class CfgDBLinkSettings;
class CfgDBProbe;
class CfgDBRunInsertion;
class CfgDBUpstream;
class Mgt;

// The step that checks the configuration before anything is generated and, in the netlist flow
// of the edition that has one, inserts the generated core into the user's design. It also gives
// the insertion what it needs of the project: the probed nets with the core pins they feed.
class IPInsert : public IpInsertBase
{
    Q_OBJECT

public:
    static constexpr quint32 NoInstanceName = RunSettingsChecks::NoInstanceName;
    static constexpr quint32 NoOutputFolder = RunSettingsChecks::NoOutputFolder;
    static constexpr quint32 OutputFolderMissing = RunSettingsChecks::OutputFolderMissing;
    static constexpr quint32 OutputFolderNotCreated = RunSettingsChecks::OutputFolderNotCreated;
    static constexpr quint32 OutputFolderNotEmptied = RunSettingsChecks::OutputFolderNotEmptied;
    static constexpr quint32 OutputFolderNotEmpty = RunSettingsChecks::OutputFolderNotEmpty;
    static constexpr quint32 EmptyDataGroup = 0x80030510;
    static constexpr quint32 UpstreamError = 0x80030511;
    static constexpr quint32 DownstreamError = 0x80030512;
    static constexpr quint32 RefClockError = 0x80030513;
    static constexpr quint32 NoSamplingClock = 0x80030515;
    static constexpr quint32 InstanceNameTaken = RunSettingsChecks::InstanceNameTaken;
    static constexpr quint32 FpgaNotFound = RunSettingsChecks::FpgaNotFound;
    static constexpr quint32 FifoDepthNotSupported = 0x8003051c;

    // The band of a reference clock that the core also drives out, in Hz.
    static constexpr quint64 MinClockOut = 10000000;
    static constexpr quint64 MaxClockOut = 280000000;

    IPInsert();

    // Binds the project's records (borrowed; they must outlive the step).
    void SetConfiguration(CfgDB *project);
    void SetWorkFolder(const QString &folder) { SetFolder(folder); }

    // The checks, in this order, the first failure's code returned: instance name, output folder
    // (RTL flow), upstream, downstream, reference clock, capture units. 0 when all pass, or at
    // once when the step was cancelled.
    virtual quint32 CheckConfiguration();
    // Inserts the core netlist (an empty path: the one just generated).
    virtual quint32 Insert(const QString &coreNetlist) = 0;
    virtual void SetCancelled(bool cancelled) = 0;

    // Why the core's I2C port cannot be placed as the link settings say in the project's flow
    // (I2cPinRules::Refusal on the project's part: a pin unset, a text that is no ball name, SCL
    // and SDA on one pin, a ball the flow's pin-out gives a transceiver or reference-clock pin of
    // the core, or on a part with the vendor's pin table a ball that is not one of its I/O pins),
    // with the way out. Empty when the pins are taken, for any other link, and when no part of the
    // database is chosen (the device check reports that). The run-insertion page asks it before a
    // run starts any tool, on the thread that loads the part's pins.
    static QString I2cPinRefusal(const CfgDBLinkSettings &link, int flow);
    // With the I2C link on a part whose pin table is authored: the warning line that the pins are
    // taken unconfirmed. Empty otherwise.
    static QString I2cPinWarning(const CfgDBLinkSettings &link, int flow);

    // Every probed bit of every capture unit with the core pin it feeds.
    QList<ProbeConnection> ProbeNetMap() const;
    // A check's refusal as logged: the message, a line break, the code's text and id.
    static QString CheckText(const QString &message, quint32 code);
    // "<code text and id>\n\n" and "Quartus returned error:\n<last reply>\n".
    static QString ToolErrorText(quint32 code, const QString &lastCommand, const QString &lastReply);

    // The name up to its last "[" (the whole name without one).
    static QString BusBaseName(const QString &name);
    // lo, lo+1, ..., hi of a name base[hi..lo]; empty when lo > hi, a mark is missing, a bound is
    // not a decimal number or the range is wider than a bus can be.
    static QList<qint64> BusIndices(const QString &name);
    // The names of the probe's bits: the name itself for one bit, else base[i] for the indices of
    // its range in ascending order (never more names than the range has indices).
    static QStringList BitNames(const CfgDBProbe &probe);
    // "<instance name>/" and the pattern ("cu%1_dg%2_Trig[%3]") with unit, group and bit.
    QString CorePinPath(const QString &pattern, int unit, int group, int bit) const;

    // The transceiver model that gives the allowed reference clocks; null (the default) is the
    // user side of the program's link transceivers.
    void SetTransceiverModel(Mgt *model) { m_model = model; }

protected:
    quint32 CheckInstanceName();
    quint32 CheckOutputFolder();
    quint32 CheckDevice();
    quint32 CheckUpstream();
    quint32 CheckDownstream();
    quint32 CheckRefClock();
    quint32 CheckCaptureUnits();
    // Logs the collected message and the code's text at Error level with a box; returns the code.
    quint32 ReportCheck(const QString &message, quint32 code);
    // Ends the "Checking configuration" row by the outcome (cancelled, done, or error with the
    // code's text logged at Error level with a box); returns rc.
    quint32 EndCheckStep(quint32 rc);

    CfgDB *m_project = nullptr;
    CfgDBLinkSettings *m_linkSettings = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    CfgDBFpga *m_fpga = nullptr;
    CfgDBUpstream *m_upstream = nullptr;
    CfgDBDownstream *m_downstream = nullptr;
    CfgDBRunInsertion *m_runInsertion = nullptr;
    CfgDBImplementation *m_implementation = nullptr;
    bool m_cancelled = false;

private:
    Mgt *m_model = nullptr;
};
