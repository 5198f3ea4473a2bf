/*
 * Plans the PLL and receiver setup of the probe's own transceivers. SelectRefClock picks a clock
 * for the link's rate, stores it and rebuilds the model, and ProbeDrpWrites turns the attributes
 * into command words. The kind sits in the upstream record and CreatePll reads it, so it must be
 * set before the model is built.
 */
#include "devices/transceivers/link/MgtXilProbe.h"

#include "devices/FrequencyValues.h"
#include "devices/transceivers/link/InitInfo_GtxGth.h"
#include "devices/transceivers/pll/DrpWrite.h"
#include "project/CfgDBLinkSettings.h"

PllAttributes *MgtXilProbe::PllAttributesFor(quint64 refClk, quint64 rate)
{
    if (PllAttributes *attrs = AttributesOfKind(0, refClk, rate, m_dfe))
        return attrs;
    return AttributesOfKind(1, refClk, rate, m_dfe);
}

void MgtXilProbe::SetPllKind(int kind)
{
    if (LinkSettings())
        LinkSettings()->Upstream()->SetProbeUsesQpll(kind != 0);
}

int MgtXilProbe::PllKind() const
{
    return LinkSettings() && LinkSettings()->Upstream()->ProbeUsesQpll() ? 1 : 0;
}

int MgtXilProbe::CreatePll()
{
    InitInfo_GtxGth info;
    info.SetPllKind(PllKind());
    // The device is fixed, so a model is described even when there is no link; the kind is then 0.
    info.SetFamily(QStringLiteral("Kintex-7"));
    info.SetPackage(QStringLiteral("ffg676"));
    info.SetSpeedGrade(QStringLiteral("-3"));
    info.SetLanes(QByteArray(4, char(1)));
    info.SetRefClk(m_refClk);
    info.SetUserSide(0);
    BuildPll(&info);
    return 0;
}

quint64 MgtXilProbe::PickRefClock(quint64 rate)
{
    constexpr quint64 Low = 10000000;
    constexpr quint64 High = 280000000;
    constexpr quint64 Preferred = 100000000;
    quint64 first = NoRefClock;
    for (quint64 f : RefClocksForLineRate(rate)) {
        // Both bounds are exclusive. From 50, 100 and 125 MHz, 50 is remembered, 100 is not above
        // the preferred value and 125 is returned.
        if (f <= Low || f >= High)
            continue;
        if (first == NoRefClock)
            first = f;
        if (f > Preferred)
            return f;
    }
    return first;
}

quint64 MgtXilProbe::SelectRefClock()
{
    const qint64 lineRate = LinkSettings() ? LinkSettings()->RefClock()->LineRate() : 0;
    const quint64 f = PickRefClock(lineRate > 0 ? quint64(lineRate) : 0);
    // Stored before CreatePll, which reads it. When no clock fits, NoRefClock is stored and the
    // model is not rebuilt.
    m_refClk = f;
    if (f != NoRefClock)
        CreatePll();
    return f;
}

void MgtXilProbe::ProbeDrpWrites(const PllAttributes *attrs, quint64 rate, QList<quint64> *out)
{
    const quint64 g = ParseGigaValue(QStringLiteral("6.6"));
    const CfgDBDownstream *downstream = LinkSettings() ? LinkSettings()->Downstream() : nullptr;
    quint16 downstreamRx = 0x0002;
    if (downstream && downstream->SymLink()) {
        const qint64 lineRate = LinkSettings()->RefClock()->LineRate();
        const int division = downstream->LinkRateDivision();
        // A division below 1 divides nothing: the downstream rate counts as 0.
        const quint64 divided =
            lineRate > 0 && division >= 1 ? quint64(lineRate) / quint64(division) : 0;
        // At 10 Gb/s a division of 2 gives 5 Gb/s and 0x0014, while a division of 1 stays above
        // 6.6 and gives 0x0016.
        downstreamRx = divided > g ? 0x0016 : 0x0014;
    }
    for (int lane = 0; lane < 4; ++lane) {
        const struct
        {
            quint16 Address;
            quint16 Mask;
            quint16 Value;
        } writes[] = {
            {0x029, 0xFFFF, quint16(m_dfe ? 0x0954 : 0x0904)},
            {0x099, 0xFFFF, quint16(rate > g ? 0x7080 : 0x8480)},
            {0x09A, 0xFFFF, quint16(rate > g ? 0x001E : 0x0001)},
            {0x06B, 0x0017, downstreamRx},
        };
        // Four words go out for each of the four lanes, 16 before the PLL's own.
        for (const auto &w : writes) {
            DrpWrite write;
            write.SetAddress(w.Address);
            write.SetMask(w.Mask);
            write.SetValue(w.Value);
            write.SetLane(quint8(lane));
            out->append(write.Encode());
        }
    }
    DrpWrites(attrs, out);
}
