#pragma once

#include <QString>

#include <functional>

class CfgDBLinkSettings;
class CfgDBRunInsertion;

// The checks of a run's settings before anything is generated, made by the run page's Insert and
// again by the configuration step of the run: the instance name, the FPGA, and in the RTL flow the
// output folder, which the run empties (after asking) but never when it is or holds a folder the user
// keeps (see ProtectedFolder.h).
namespace RunSettingsChecks {

constexpr quint32 NoInstanceName = 0x8003041c;
constexpr quint32 NoOutputFolder = 0x8003041d;
constexpr quint32 OutputFolderMissing = 0x8003041e;
constexpr quint32 OutputFolderNotCreated = 0x8003041f;
constexpr quint32 OutputFolderNotEmptied = 0x80030420;
constexpr quint32 OutputFolderNotEmpty = 0x80030421;
constexpr quint32 InstanceNameTaken = 0x8003051b;
constexpr quint32 FpgaNotFound = 0x80010005;

// A line for the log: text, message type (2 = Error), whether a message box shows it too.
using LogFunction = std::function<void(const QString &text, quint32 type, bool msgBox)>;

// 0, or NoInstanceName after a critical box, or InstanceNameTaken (after a critical box that gives
// the reason) when a file or design unit the instance name makes (the name itself, its
// "_wrapper", "_pinout" and "_timing" files) would carry the name of one the debug core or its IP
// writes itself (CoreFileNameTaken).
quint32 CheckInstanceName(const CfgDBRunInsertion &run);

// The core file or design unit (in lower case) that the name, taken as a file stem or design unit
// name, would stand in for; empty when there is none. The names are compared ignoring letter case
// (VHDL and some file systems do), and a decimal field stands for the depths and other numbers
// the core puts in its names.
QString CoreFileNameTaken(const QString &name);

// 0, or FpgaNotFound after an error line (with a message box) when the link settings name no
// family or no part, or a family and part that the device database does not hold together; the
// line names the part a project file gave that the database does not know.
quint32 CheckDevice(const CfgDBLinkSettings &link, const LogFunction &log);

// 0 at once for any flow but RTL (1). Else the output folder: refused when empty or protected,
// created on Yes when missing, emptied on Yes when it holds visible entries; the first failure's
// code is returned.
quint32 CheckOutputFolder(int flow, const CfgDBRunInsertion &run, const LogFunction &log);

} // namespace RunSettingsChecks
