#pragma once

// The maker's web pages that the program opens in the desktop's browser. They live on a reserved
// example host: no real site is contacted.
namespace WebAddresses {
inline constexpr const char *WebSite = "https://www.veldrix.example/";
inline constexpr const char *UserGuide = "https://www.veldrix.example/dashboard/user-guide";
inline constexpr const char *GettingStarted = "https://www.veldrix.example/dashboard/getting-started";
inline constexpr const char *KnowledgeBase = "https://www.veldrix.example/support/knowledge-base";
// The version file the software version check reads, and the page its dialog offers for the
// download of a newer release.
inline constexpr const char *VersionFile = "https://www.veldrix.example/dashboard/versions.xml";
inline constexpr const char *Download = "https://www.veldrix.example/dashboard/download";
} // namespace WebAddresses
