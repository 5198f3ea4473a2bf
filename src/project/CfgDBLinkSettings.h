#pragma once

#include "project/CfgDBConnector.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"

#include <QStringList>

class QDomDocument;
class QDomElement;

// The link between the user's FPGA and the probe: FPGA, upstream and downstream links, reference
// clock and connector.
class CfgDBLinkSettings
{
public:
    CfgDBLinkSettings() = default;
    CfgDBLinkSettings(const CfgDBLinkSettings &other) { *this = other; }
    // Copies every saved field; the flags and values the transceiver models and generators derive
    // (QPLL use, transceiver sites, divided clock frequency) stay the target's.
    CfgDBLinkSettings &operator=(const CfgDBLinkSettings &other);

    void Reset();

    CfgDBFpga *Fpga() { return &m_fpga; }
    const CfgDBFpga *Fpga() const { return &m_fpga; }
    CfgDBUpstream *Upstream() { return &m_upstream; }
    const CfgDBUpstream *Upstream() const { return &m_upstream; }
    CfgDBDownstream *Downstream() { return &m_downstream; }
    const CfgDBDownstream *Downstream() const { return &m_downstream; }
    CfgDBRefClock *RefClock() { return &m_refClock; }
    const CfgDBRefClock *RefClock() const { return &m_refClock; }
    CfgDBConnector *Connector() { return &m_connector; }
    const CfgDBConnector *Connector() const { return &m_connector; }

    bool operator==(const CfgDBLinkSettings &other) const;
    bool operator!=(const CfgDBLinkSettings &other) const { return !(*this == other); }
    // The two settings would give the same generated core.
    bool IsIpEquivalent(const CfgDBLinkSettings &other) const;

    void WriteXml(QDomDocument &doc, QDomElement &parent) const;
    // Reads a "LinkSettings" element; returns 0. A part that is empty or unknown to the device
    // database leaves the part empty, gives a warning and does not stop the reading; an unknown
    // part's text is kept only to be written back (CfgDBFpga::UnknownPart). A negative line rate
    // gives a warning too.
    int ReadXml(const QDomElement &element, QStringList *warnings = nullptr);

private:
    void ReadFpga(const QDomElement &element, QStringList *warnings);

    CfgDBFpga m_fpga;
    CfgDBUpstream m_upstream;
    CfgDBDownstream m_downstream;
    CfgDBRefClock m_refClock;
    CfgDBConnector m_connector;
};
