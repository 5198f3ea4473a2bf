/*
 * Wires a probe link, the simulated equipment behind it and a simulated debug core into one bench,
 * so that register accesses and link checks run against simulation. The constructor writes the
 * link type into the project's settings before the core loads them, then gives the register blocks
 * their downstream settings and both masters. Tests call Open, may change the project (then
 * Regenerate) or inject faults, and run a link check through Worker. The application settings and
 * the transceiver singleton are shared by the whole process.
 */
#pragma once

// A probe connection with a complete simulated probe (oscillator, transceiver burst path, link
// registers) and a debug core generated from a small project: 2 upstream lanes at 6.6 Gb/s over
// the HDMI connector, the core controlled over I2C unless asked otherwise.

#include "../probe/SimLink.h"
#include "CaptureTestProject.h"
#include "capture/IPDummyRegCtrl.h"
#include "capture/IPDummyRegStat.h"
#include "capture/IPGtxRxStat.h"
#include "capture/IPGtxTxCtrl.h"
#include "capture/IPGtxTxStat.h"
#include "capture/IPIdRom.h"
#include "capture/link/CheckIpLinkWorker.h"
#include "devices/transceivers/link/LinkTransceivers.h"
#include "foundation/app/AppRuntimeSettings.h"
#include "probe/device/Oscillator.h"
#include "probe/mgt/MGTMaster.h"
#include "probe/mgt/MGTMasterWorker.h"
#include "project/CfgDBConnector.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "sim/core/SimDebugCore.h"
#include "sim/probe/SimMgtBurst.h"
#include "sim/probe/SimProbeEquipment.h"
#include "sim/probe/SimProbeLink.h"

#include <atomic>

struct LinkBench
{
    // Comes first because members below are built from its interface, messages and I2C master; it
    // is therefore also destroyed last.
    SimLink link;
    SimProbeEquipment equipment = SimProbeEquipment::Equip(link.probe);
    std::shared_ptr<SimDebugCore> core = std::make_shared<SimDebugCore>();
    MGTMaster mgt{link.intf.get(), link.messages.get()};
    Oscillator oscillator{link.i2c.get()};
    CaptureTestProject project{1, {4}, 2};
    IPDummyRegCtrl dummyCtrl;
    IPDummyRegStat dummyStat;
    IPGtxTxCtrl txCtrl;
    IPGtxTxStat txStat;
    IPGtxRxStat rxStat;
    IPIdRom rom;
    std::atomic<bool> aligned{false};

    // linkType 1: the core is controlled over a transceiver lane (SFP connector).
    explicit LinkBench(int linkType = 0)
    {
        // A direct connection runs the MGT worker's slot in the thread that emits the message,
        // without waiting for an event loop.
        QObject::connect(link.messages->Worker(), &MessageDispatcherWorker::Message, mgt.GetWorker(),
                         &MGTMasterWorker::Message, Qt::DirectConnection);
        CfgDBLinkSettings *ls = Link();
        ls->RefClock()->SetLineRate(6600000000LL);
        ls->Downstream()->SetLinkType(linkType);
        ls->Connector()->SetType(linkType == 1 ? 1 : 0);
        core->LoadProject(project.core);
        equipment.link->SetCore(core);
        for (IPAccess *a : std::initializer_list<IPAccess *>{&dummyCtrl, &dummyStat, &txCtrl, &txStat, &rxStat, &rom}) {
            a->SetDownstream(ls->Downstream());
            a->SetI2CMaster(link.i2c.get());
            a->SetMGTMaster(&mgt);
        }
        AppRuntimeSettings *s = AppRuntimeSettings::instance();
        s->setValue("Probe/Connected", true);
        s->setValue("Probe/NrOfLanes", 4);
        s->remove("IP/MgtDownStream/Link");
        LinkTransceivers::Instance().SetLinkCfg(ls);
        link.mmr->SetReadTimeoutMs(500);
    }

    ~LinkBench()
    {
        // Dispatch stops first, because its messages run straight into the worker of mgt, which is
        // destroyed before link. The singleton must then let go of the link settings, as they
        // belong to this bench's project.
        link.StopDispatch();
        LinkTransceivers::Instance().SetLinkCfg(nullptr);
    }

    // Opens the probe and brings its oscillator to its start-up state, as the connection does.
    bool Open()
    {
        oscillator.SetSettleMs(0);
        return link.Open() == 0 && oscillator.Init() == 0;
    }

    CfgDBLinkSettings *Link() { return project.core.LinkSettings(); }

    // Rebuilds the core after the project changed.
    void Regenerate() { core->LoadProject(project.core); }

    void SetFaults(const std::function<void(SimProbeLink::Faults &)> &change)
    {
        // The current faults are read, changed and written back, so a test can set one fault and
        // keep those set earlier.
        SimProbeLink::Faults f = equipment.link->GetFaults();
        change(f);
        equipment.link->SetFaults(f);
    }

    static CheckIpLinkWorker::Timing FastTiming()
    {
        CheckIpLinkWorker::Timing t;
        t.memoryRoundMs = 2000;
        t.configWaitMs = 20;
        t.downstreamPauseMs = 1;
        t.alignTimeoutMs = 30;
        t.resetPauseMs = 0;
        t.roundPauseMs = 1;
        t.qualityPauseMs = 1;
        t.qualityTimeoutMs = 5000;
        return t;
    }

    std::unique_ptr<CheckIpLinkWorker> Worker()
    {
        // The worker is given pointers into the bench, so it must be destroyed before the bench.
        // The link type is read at this moment and does not follow a later change of the project.
        auto w = std::make_unique<CheckIpLinkWorker>(&dummyCtrl, &dummyStat, link.mmr.get(), Link(), &oscillator,
                                                     &txCtrl, &txStat, &aligned);
        w->SetDownstreamLinkType(quint32(Link()->Downstream()->LinkType()));
        w->SetTiming(FastTiming());
        return w;
    }
};

inline QStringList Texts(const LinkMessageList &messages)
{
    QStringList texts;
    for (const LinkMessage &m : messages)
        texts << m.text;
    return texts;
}
