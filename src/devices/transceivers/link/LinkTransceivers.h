#pragma once

#include "devices/transceivers/link/MgtXilProbe.h"

class CfgDBLinkSettings;

// The transceiver models of the two ends of the probe link, for the whole program: the probe's
// Kintex-7 and the user FPGA of this edition. Both read the open project's link settings; they
// hold no lock and are used from one thread at a time.
class LinkTransceivers
{
public:
    static LinkTransceivers &Instance();

    LinkTransceivers();
    ~LinkTransceivers();
    LinkTransceivers(const LinkTransceivers &) = delete;
    LinkTransceivers &operator=(const LinkTransceivers &) = delete;

    MgtXilProbe &Probe() { return m_probe; }
    Mgt *Ip() { return m_ip; }
    // Points both models at the record; they keep reading it live.
    void SetLinkCfg(CfgDBLinkSettings *linkSettings);

private:
    MgtXilProbe m_probe;
    Mgt *m_ip;
};
