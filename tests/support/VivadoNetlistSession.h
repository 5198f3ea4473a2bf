#pragma once

// A stand-in Vivado serving one design, the program's link to it and a netlist explorer on that
// link: the set-up of every test that browses a design's netlist.

#include "project/CfgDB.h"
#include "support/VivadoStandIn.h"
#include "vendortool/link/VivadoIntf.h"
#include "vendortool/netlist/NetlistExplorer.h"

#include <memory>

class VivadoNetlistSession
{
public:
    ~VivadoNetlistSession() { Stop(); }

    // Starts the stand-in with the fixture design and connects; false (reason in Error()) on failure.
    bool Start(const QString &design)
    {
        standIn.reset(new VivadoStandIn);
        if (!standIn->Start(VivadoStandIn::Design(design))) {
            m_error = standIn->Error();
            return false;
        }
        link.reset(new VivadoIntf(&project));
        link->SetPingTimings(3600000, 1000);
        const int result = link->Connect({QStringLiteral("127.0.0.1")}, standIn->Port());
        if (result != 0) {
            m_error = QStringLiteral("connecting to the stand-in failed: 0x%1").arg(quint32(result), 8, 16,
                                                                                    QLatin1Char('0'));
            return false;
        }
        explorer.reset(new NetlistExplorer(link.get()));
        return true;
    }

    void Stop()
    {
        explorer.reset();
        if (link)
            link->Disconnect();
        link.reset();
        standIn.reset();
    }

    QString Error() const { return m_error; }

    std::unique_ptr<VivadoStandIn> standIn;
    CfgDB project;
    std::unique_ptr<VivadoIntf> link;
    std::unique_ptr<NetlistExplorer> explorer;

private:
    QString m_error;
};
