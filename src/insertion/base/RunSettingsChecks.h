#pragma once

#include <QString>

#include <functional>

class CfgDBRunInsertion;

// The checks of a run's settings before anything is generated, made by the run page's Insert and
// again by the configuration step of the run: the instance name, and in the RTL flow the output
// folder, which the run empties (after asking) but never when it is or holds a folder the user
// keeps (see ProtectedFolder.h).
namespace RunSettingsChecks {

constexpr quint32 NoInstanceName = 0x8003041c;
constexpr quint32 NoOutputFolder = 0x8003041d;
constexpr quint32 OutputFolderMissing = 0x8003041e;
constexpr quint32 OutputFolderNotCreated = 0x8003041f;
constexpr quint32 OutputFolderNotEmptied = 0x80030420;
constexpr quint32 OutputFolderNotEmpty = 0x80030421;

// A line for the log: text, message type (2 = Error), whether a message box shows it too.
using LogFunction = std::function<void(const QString &text, quint32 type, bool msgBox)>;

// 0, or NoInstanceName after a critical box.
quint32 CheckInstanceName(const CfgDBRunInsertion &run);

// 0 at once for any flow but RTL (1). Else the output folder: refused when empty or protected,
// created on Yes when missing, emptied on Yes when it holds visible entries; the first failure's
// code is returned.
quint32 CheckOutputFolder(int flow, const CfgDBRunInsertion &run, const LogFunction &log);

} // namespace RunSettingsChecks
