#pragma once

// Link settings and a private-Vivado stand-in for the tests of the Vivado transceiver step.

#include "insertion/vivado/PrivateVivado.h"
#include "support/TestFiles.h"

#include <QString>
#include <QStringList>

namespace GtTestLink {

struct Link
{
    QString family;
    QString part;
    QString type;
    QString bank;
    qint64 refClock;
    qint64 lineRate;
    QList<int> lanes = {0};
    QString refClockBank = QString();
    int division = 8;
    int equalization = 0;
    int pllChoice = 0;
};

// The link as the project would hold it: the downstream link is a transceiver link of the same
// type at the line rate divided by the division.
inline void Configure(CfgDB &project, const Link &l)
{
    CfgDBLinkSettings *link = project.CoreInsertion()->LinkSettings();
    link->Fpga()->SetFamily(l.family);
    link->Fpga()->SetPart(l.part);
    link->Upstream()->SetMgtType(l.type);
    link->Upstream()->SetBank(l.bank);
    link->Upstream()->SetIpUsesQpll(false);
    for (int lane = 0; lane < CfgDBUpstream::NrOfLanes; ++lane)
        link->Upstream()->SetEnableMGT(lane, l.lanes.contains(lane));
    link->Downstream()->SetSymLink(true);
    link->Downstream()->SetMgtType(l.type);
    link->Downstream()->SetLinkRateDivision(l.division);
    link->Downstream()->SetEqualization(l.equalization);
    link->RefClock()->SetBank(l.refClockBank.isEmpty() ? l.bank : l.refClockBank);
    link->RefClock()->SetRefClock(0);
    link->RefClock()->SetFrequency(l.refClock);
    link->RefClock()->SetLineRate(l.lineRate);
    link->RefClock()->SetXilPllType(l.pllChoice);
}

// Kintex-7 GTX at 10.3125 Gb/s from 156.25 MHz.
inline Link Kintex7Gtx()
{
    return {QStringLiteral("Kintex-7"), QStringLiteral("xc7k325tffg900-2"), QStringLiteral("GTX"),
            QStringLiteral("115"), 156250000, Q_INT64_C(10312500000)};
}

// Artix-7 GTP at 5 Gb/s from 125 MHz.
inline Link Artix7Gtp()
{
    return {QStringLiteral("Artix-7"), QStringLiteral("xc7a200tfbg676-2"), QStringLiteral("GTP"),
            QStringLiteral("213"), 125000000, Q_INT64_C(5000000000)};
}

// Kintex UltraScale+ GTY at 8.5 Gb/s from 125 MHz, which only the second quad PLL reaches, on lanes
// 0 and 2 of bank 225 with the reference clock in bank 224.
inline Link KintexUltraScalePlusQpll1()
{
    Link l{QStringLiteral("Kintex UltraScale+"), QStringLiteral("xcku5p-ffvb676-2-e"), QStringLiteral("GTY"),
           QStringLiteral("225"), 125000000, Q_INT64_C(8500000000)};
    l.lanes = {0, 2};
    l.refClockBank = QStringLiteral("224");
    return l;
}

inline QString Fixtures()
{
    return QStringLiteral(VEL_SOURCE_DIR "/tests/fixtures/insertion/vivado/gt");
}

inline QByteArray ReadFile(const QString &path)
{
    return TestFiles::Read(path);
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    return TestFiles::Write(path, bytes);
}

// Starts the private-Vivado stand-in with its transceiver commands and, when ipRoot is given, the
// tests' IP store creating its IP below ipRoot. 0 or the failing code.
inline int StartStandIn(ShellIntf &shell, const QString &ipRoot = QString())
{
    AppPersistentSettings().setValue("Quartus/Path", PrivateVivado::ToolFolder());
    ShellIntf::Timings timings;
    timings.handshakeMs = Waits::ReplyMs;
    shell.SetTimings(timings);
    int code = shell.Start();
    QString reply;
    if (!code)
        code = shell.SendCommand(QStringLiteral("llength [info commands get_sites]"), &reply, nullptr, false);
    if (!code && reply == QLatin1String("0"))
        code = shell.SendCommand(
            QStringLiteral("source ") + TclQuote(PrivateVivado::ToolFolder() + QStringLiteral("/vivado_gt.tcl")),
            &reply, nullptr, true);
    if (!code && !ipRoot.isEmpty())
        code = shell.SendCommand(QStringLiteral("source ") + TclQuote(Fixtures() + QStringLiteral("/ip_store.tcl")),
                                 &reply, nullptr, true);
    if (!code && !ipRoot.isEmpty())
        code = shell.SendCommand(QStringLiteral("set ::gt_ip_root ") + TclQuote(ipRoot), &reply, nullptr, false);
    return code;
}

// Sets the stand-in's failure switch (VELDRIX_STANDIN_VIVADO_GT) in the running stand-in, waiting
// for its answer so that it is not taken for the answer of a later command.
inline int SetSwitch(ShellIntf &shell, const char *mode)
{
    QString reply;
    return shell.SendCommand(QStringLiteral("set ::env(VELDRIX_STANDIN_VIVADO_GT) {%1}; lindex ok").arg(QLatin1String(mode)),
                             &reply, nullptr, false);
}

} // namespace GtTestLink
