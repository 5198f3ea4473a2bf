/*
 * Creates both link ends on the first Instance call and gives them the same settings record; the
 * user end's model is chosen once, at construction.
 */
#include "devices/transceivers/link/LinkTransceivers.h"

#include "devices/transceivers/link/MgtAltIP.h"
#include "devices/transceivers/link/MgtXilIP.h"
#include "foundation/app/ProductInfo.h"

#include <cstring>

LinkTransceivers &LinkTransceivers::Instance()
{
    static LinkTransceivers instance;
    return instance;
}

// The cast gives both branches the common type Mgt *, which the conditional operator needs.
LinkTransceivers::LinkTransceivers()
    : m_ip(std::strcmp(ProductInfo::VendorEdition, "Zevod") == 0 ? static_cast<Mgt *>(new MgtAltIP)
                                                                  : new MgtXilIP)
{
}

LinkTransceivers::~LinkTransceivers()
{
    delete m_ip;
}

void LinkTransceivers::SetLinkCfg(CfgDBLinkSettings *linkSettings)
{
    m_probe.SetLinkCfg(linkSettings);
    m_ip->SetLinkCfg(linkSettings);
}
