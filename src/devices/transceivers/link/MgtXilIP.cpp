/*
 * Answers which line rates, reference clocks and PLL attributes the user's FPGA can reach under
 * the chosen PLL type. The queries turn that choice into kind 0 or 1 and run a helper for each
 * kind it allows. The kind lives in the link's upstream record, not in this object, so trying a
 * kind changes what later readers of that record see. CreatePll rebuilds the model from the link
 * and that kind, so the kind has to be set first.
 */
#include "devices/transceivers/link/MgtXilIP.h"

#include "devices/transceivers/link/InitInfo_Gth.h"
#include "devices/transceivers/link/InitInfo_Gthu.h"
#include "devices/transceivers/link/InitInfo_Gtmu.h"
#include "devices/transceivers/link/InitInfo_Gtp.h"
#include "devices/transceivers/link/InitInfo_Gtx.h"
#include "devices/transceivers/link/InitInfo_Gtyu.h"
#include "devices/transceivers/pll/PllXil.h"
#include "project/CfgDBLinkSettings.h"

#include <algorithm>
#include <memory>

int MgtXilIP::XilPllType() const
{
    // Without a link the answer is -1, which matches none of the cases 0 to 2, so the queries end
    // in their default branch.
    return LinkSettings() ? LinkSettings()->RefClock()->XilPllType() : -1;
}

void MgtXilIP::SetPllKind(int kind)
{
    if (LinkSettings())
        LinkSettings()->Upstream()->SetIpUsesQpll(kind != 0);
}

int MgtXilIP::PllKind() const
{
    // The && binds tighter than the ?:, so a missing link yields 0, the channel PLL.
    return LinkSettings() && LinkSettings()->Upstream()->IpUsesQpll() ? 1 : 0;
}

int MgtXilIP::CreatePll()
{
    CfgDBLinkSettings *link = LinkSettings();
    std::unique_ptr<InitInfo> info;
    if (link) {
        const CfgDBFpga *fpga = link->Fpga();
        const QString type = link->Upstream()->MgtType();
        // GTH exists in both generations, so the family has to be tested before the type name
        // picks a description class.
        if (fpga->IsSeries7()) {
            if (type == QLatin1String("GTP"))
                info.reset(new InitInfo_Gtp);
            else if (type == QLatin1String("GTH"))
                info.reset(new InitInfo_Gth);
            else if (type == QLatin1String("GTX"))
                info.reset(new InitInfo_Gtx);
        } else if (fpga->IsUltraScale() || fpga->IsUltraScalePlus()) {
            if (type == QLatin1String("GTH"))
                info.reset(new InitInfo_Gthu);
            else if (type == QLatin1String("GTY"))
                info.reset(new InitInfo_Gtyu);
            else if (type == QLatin1String("GTM"))
                info.reset(new InitInfo_Gtmu);
        }
        if (info) {
            // GTP devices have quad PLLs only.
            info->SetPllKind(dynamic_cast<InitInfo_Gtp *>(info.get()) ? 1 : PllKind());
            info->SetFamily(fpga->Family());
            info->SetPackage(fpga->Package());
            info->SetSpeedGrade(fpga->SpeedGrade());
            info->SetLanes(link->Upstream()->EnableMGTs());
            const qint64 refClk = link->RefClock()->Frequency();
            // A negative frequency would wrap to a huge unsigned value, so anything below 1 is
            // passed as 0.
            info->SetRefClk(refClk > 0 ? quint64(refClk) : 0);
            info->SetUserSide(1);
        }
    }
    // BuildPll is called even with null, when there is no link or no matching type. The
    // description is freed on return, so the pointer is just lent.
    BuildPll(info.get());
    return 0;
}

bool MgtXilIP::IsLineRateSupported(quint64 rate)
{
    const int saved = PllKind();
    bool supported = false;
    switch (XilPllType()) {
    case 0:
        supported = SupportedByKind(0, rate) || SupportedByKind(1, rate);
        break;
    case 1:
        supported = SupportedByKind(0, rate);
        break;
    case 2:
        supported = SupportedByKind(1, rate);
        break;
    default:
        break;
    }
    // The kind goes back before CreatePll, which reads it through PllKind; the other order could
    // leave a model of the last kind tried.
    SetPllKind(saved);
    CreatePll();
    return supported;
}

QList<quint64> MgtXilIP::LineRates()
{
    const int saved = PllKind();
    QList<quint64> rates;
    switch (XilPllType()) {
    case 0:
        rates = LineRatesOfKind(0);
        MergeInto(&rates, LineRatesOfKind(1));
        break;
    case 1:
        rates = LineRatesOfKind(0);
        break;
    case 2:
        rates = LineRatesOfKind(1);
        break;
    default:
        // Another choice keeps the list of the model as it stands.
        CreatePll();
        if (PllXil *pll = XilPll())
            rates = pll->LineRates();
        break;
    }
    // Sorting comes after the merge, so that the rates of both kinds form one falling list.
    std::sort(rates.begin(), rates.end(), std::greater<quint64>());
    SetPllKind(saved);
    CreatePll();
    return rates;
}

QList<quint64> MgtXilIP::RefClocksForLineRate(quint64 rate)
{
    QList<quint64> clocks;
    switch (XilPllType()) {
    case 0:
        clocks = RefClocksOfKind(0, rate);
        MergeInto(&clocks, RefClocksOfKind(1, rate));
        break;
    case 1:
        clocks = RefClocksOfKind(0, rate);
        break;
    case 2:
        clocks = RefClocksOfKind(1, rate);
        break;
    default:
        break;
    }
    std::sort(clocks.begin(), clocks.end());
    return clocks;
}

PllAttributes *MgtXilIP::PllAttributesFor(quint64 refClk, quint64 rate)
{
    switch (XilPllType()) {
    case 0:
        // A channel PLL solution wins; the quad PLL is tried when there is none.
        if (PllAttributes *attrs = AttributesOfKind(0, refClk, rate, false))
            return attrs;
        return AttributesOfKind(1, refClk, rate, false);
    case 1:
        return AttributesOfKind(0, refClk, rate, false);
    case 2:
        return AttributesOfKind(1, refClk, rate, false);
    default:
        return nullptr;
    }
}
