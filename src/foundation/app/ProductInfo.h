#pragma once

#include <QString>
#include <QtGlobal>

// Identity of this build of the program, as shown in titles, logs, the version text and the
// version check.
namespace ProductInfo {

inline constexpr const char *Title = "VELDRIX Dashboard";
// The FPGA vendor this build serves.
inline constexpr const char *VendorEdition = "Zevod";
inline constexpr int VersionMajor = 1;
inline constexpr int VersionMinor = 10;
inline constexpr int VersionPatch = 3;
inline constexpr int BuildNumber = 230109;
// Saved-settings identity.
inline constexpr const char *Organization = "Orvane";
inline constexpr const char *Application = "VELDRIX Dashboard";

// (major << 16) | (minor << 8) | patch, for comparisons.
inline constexpr quint32 PackedVersion =
    (quint32(VersionMajor) << 16) | (quint32(VersionMinor) << 8) | quint32(VersionPatch);

// "1.10.3"
QString VersionString();
// "Build 230109"
QString BuildText();
// "VELDRIX Dashboard for Zevod"
QString TitleText();
// "VELDRIX Dashboard for Zevod v1.10.3"
QString TitleWithVersion();

} // namespace ProductInfo
