#pragma once

#include "insertion/base/IpInsertBase.h"

#include <QString>

class CfgDB;
class CfgDBLinkSettings;
class CfgDBRefClock;
class IPCache;

// The transceiver step of a generation run: creates the transceivers of the core's link to the
// probe in the vendor tool. It reads the project's link settings and reference clock (borrowed)
// and works in the run's work folder (the step's folder).
class IPGenTransceivers : public IpInsertBase
{
public:
    IPGenTransceivers() = default;

    // Keeps the link settings of the project's core-insertion section, their reference clock and
    // the cache (all borrowed).
    void SetConfiguration(CfgDB *project, IPCache *cache);
    void SetWorkFolder(const QString &folder) { SetFolder(folder); }

    // The whole step: 0 or the code of the failure.
    virtual quint32 Generate() = 0;

protected:
    CfgDBLinkSettings *m_linkSettings = nullptr;
    CfgDBRefClock *m_refClock = nullptr;
    IPCache *m_cache = nullptr;
};
