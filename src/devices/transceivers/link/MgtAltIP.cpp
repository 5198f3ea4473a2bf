/*
 * Answers questions about the user end by running UpdatePll first, which copies the device data
 * from the link settings into an fPLL model. That call may replace or drop the model, so
 * CurrentPll is fetched only afterwards. Without a link, an FPGA or a matching family, lists are
 * empty, support is false and both limits are 0.
 */
#include "devices/transceivers/link/MgtAltIP.h"

#include "devices/transceivers/pll/DeviceAC.h"
#include "devices/transceivers/zevod/fPll_Arria10.h"
#include "devices/transceivers/zevod/fPll_Cyclone10.h"
#include "devices/transceivers/zevod/fPll_Stratix10.h"
#include "project/CfgDBLinkSettings.h"

namespace {

template <class T>
Pll *Reuse(Pll *current, CfgDBLinkSettings *link)
{
    // Returning the current pointer makes SetCurrentPll do nothing; a new object makes it delete
    // the old one.
    return current && typeid(*current) == typeid(T) ? current : new T(link);
}

} // namespace

DeviceAC *MgtAltIP::UpdatePll()
{
    CfgDBLinkSettings *link = LinkSettings();
    const CfgDBFpga *fpga = link ? link->Fpga() : nullptr;
    if (fpga && fpga->IsCyclone10())
        SetCurrentPll(Reuse<fPll_Cyclone10>(CurrentPll(), link));
    else if (fpga && fpga->IsArria10())
        SetCurrentPll(Reuse<fPll_Arria10>(CurrentPll(), link));
    else if (fpga && fpga->IsStratix10())
        SetCurrentPll(Reuse<fPll_Stratix10>(CurrentPll(), link));
    else
        DeletePll();
    Pll *pll = CurrentPll();
    if (!pll)
        return nullptr;
    // A model exists only if link and fpga were both non-null, so neither is checked again.
    pll->SetPackage(fpga->Package());
    pll->SetSpeedGrade(fpga->SpeedGrade());
    pll->SetLanes(link->Upstream()->EnableMGTs());
    const qint64 refClk = link->RefClock()->Frequency();
    // Cast to unsigned, a negative frequency would turn into a huge one, so it is loaded as 0.
    pll->SetRefClk(refClk > 0 ? quint64(refClk) : 0);
    return pll->DeviceAc();
}

QList<quint64> MgtAltIP::LineRates()
{
    UpdatePll();
    return CurrentPll() ? CurrentPll()->LineRates() : QList<quint64>();
}

bool MgtAltIP::IsLineRateSupported(quint64 rate)
{
    UpdatePll();
    return CurrentPll() && CurrentPll()->IsLineRateSupported(rate);
}

QList<quint64> MgtAltIP::RefClocksForLineRate(quint64 rate)
{
    UpdatePll();
    return CurrentPll() ? CurrentPll()->RefClocksForLineRate(rate) : QList<quint64>();
}

void MgtAltIP::RefClockRange(quint64 *min, quint64 *max)
{
    DeviceAC *ac = UpdatePll();
    *min = ac ? ac->MinRefClock() : 0;
    *max = ac ? ac->MaxRefClock() : 0;
}
