/*
 * Answers questions for a Xilinx end by setting a PLL kind, rebuilding the model with CreatePll
 * and asking that model. The two calls belong together: after SetPllKind alone, the model would
 * still be the one built earlier. Where both kinds are asked for lists, the results are merged
 * without duplicates and sorted. A current model that is no PllXil counts as none.
 */
#include "devices/transceivers/link/MgtXil.h"

#include "devices/transceivers/pll/PllSettings.h"
#include "devices/transceivers/pll/PllXil.h"
#include "devices/transceivers/pll/QPll.h"
#include "devices/transceivers/pll/DeviceAC.h"

#include <algorithm>

PllXil *MgtXil::XilPll() const
{
    return dynamic_cast<PllXil *>(CurrentPll());
}

void MgtXil::MergeInto(QList<quint64> *list, const QList<quint64> &more)
{
    for (quint64 value : more) {
        if (!list->contains(value))
            list->append(value);
    }
}

QList<quint64> MgtXil::LineRatesOfKind(int kind)
{
    SetPllKind(kind);
    CreatePll();
    PllXil *pll = XilPll();
    return pll ? pll->LineRates() : QList<quint64>();
}

QList<quint64> MgtXil::RefClocksOfKind(int kind, quint64 rate)
{
    SetPllKind(kind);
    CreatePll();
    PllXil *pll = XilPll();
    return pll ? pll->RefClocksForLineRate(rate) : QList<quint64>();
}

bool MgtXil::SupportedByKind(int kind, quint64 rate)
{
    SetPllKind(kind);
    CreatePll();
    PllXil *pll = XilPll();
    return pll && pll->IsLineRateSupported(rate);
}

PllAttributes *MgtXil::AttributesOfKind(int kind, quint64 refClk, quint64 rate, bool dfe)
{
    SetPllKind(kind);
    CreatePll();
    PllXil *pll = XilPll();
    return pll ? pll->Attributes(refClk, rate, dfe) : nullptr;
}

QList<quint64> MgtXil::LineRates()
{
    const int saved = PllKind();
    QList<quint64> rates = LineRatesOfKind(0);
    MergeInto(&rates, LineRatesOfKind(1));
    // Merging only appends, so order is made here: {10, 5} and {10, 8} merge to {10, 5, 8} and
    // sort to {10, 8, 5}.
    std::sort(rates.begin(), rates.end(), std::greater<quint64>());
    SetPllKind(saved);
    CreatePll();
    return rates;
}

bool MgtXil::IsLineRateSupported(quint64 rate)
{
    const int saved = PllKind();
    // The quad PLL is built only when the channel PLL refuses the rate, so the model may be of
    // either kind before the restore.
    const bool supported = SupportedByKind(0, rate) || SupportedByKind(1, rate);
    SetPllKind(saved);
    CreatePll();
    return supported;
}

QList<quint64> MgtXil::RefClocksForLineRate(quint64 rate)
{
    QList<quint64> clocks = RefClocksOfKind(0, rate);
    MergeInto(&clocks, RefClocksOfKind(1, rate));
    std::sort(clocks.begin(), clocks.end());
    return clocks;
}

void MgtXil::RefClockRange(quint64 *min, quint64 *max)
{
    CreatePll();
    *min = 0;
    *max = 0;
    // The limits are zeroed beforehand, so a missing model or a null DeviceAC leaves both at 0.
    if (!CurrentPll())
        return;
    if (DeviceAC *ac = CurrentPll()->DeviceAc()) {
        *min = ac->MinRefClock();
        *max = ac->MaxRefClock();
    }
}

void MgtXil::DrpWrites(const PllAttributes *attrs, QList<quint64> *out)
{
    CreatePll();
    PllXil *pll = XilPll();
    if (pll && attrs)
        pll->DrpWritesFor(attrs, out);
}

int MgtXil::QpllIndex() const
{
    if (PllKind() == 0)
        return 0;
    const auto *qpll = dynamic_cast<const QPll *>(CurrentPll());
    // QpllNumber counts from 1, so number 2 gives index 1.
    return qpll ? qpll->QpllNumber() - 1 : 0;
}

int MgtXil::PllQpllIndex() const
{
    const auto *qpll = dynamic_cast<const QPll *>(CurrentPll());
    return qpll ? qpll->QpllIndex() : 0;
}

// The struct keyword is needed because the method's own name hides the type.
int MgtXil::PllSettings(quint64 refClk, quint64 rate, struct PllSettings *out)
{
    CreatePll();
    PllXil *pll = XilPll();
    if (!pll)
        return -1;
    const int result = pll->SolveDividers(refClk, rate, out);
    // The kind is stored whatever SolveDividers returned, while the early -1 leaves out untouched.
    out->PllKind = quint8(PllKind());
    return result;
}
