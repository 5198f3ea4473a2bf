/*
 * Turns solved PLL attributes into register writes, each made of an address, a lane, a field mask
 * and a value shifted to fit that mask. SetPll has to see the PLL in use before Encode runs, since
 * it picks the channel or quad branch; the lane settings follow either one. The attribute pointer
 * is cast without a check, so it must point to a PllAttributes_GthuGtyu.
 */
#include "devices/transceivers/drp/DrpEnc_GthuGtyu.h"

#include "devices/transceivers/attributes/PllAttributes_GthuGtyu.h"
#include "devices/transceivers/pll/CPll.h"
#include "devices/transceivers/pll/QPll.h"

void DrpEnc_GthuGtyu::SetPll(Pll *pll)
{
    DrpEnc::SetPll(pll);
    // Null or another kind of PLL matches neither cast and keeps the earlier choice.
    if (dynamic_cast<QPll *>(pll))
        m_useCpll = false;
    else if (dynamic_cast<CPll *>(pll))
        m_useCpll = true;
}

void DrpEnc_GthuGtyu::Encode(const PllAttributes *attrs, QList<quint64> *out)
{
    if (m_useCpll)
        EncodeCpll(attrs, out);
    else
        EncodeQpll(attrs, out);
    EncodeChannel(attrs, out);
}

void DrpEnc_GthuGtyu::EncodeCpll(const PllAttributes *attrs, QList<quint64> *out)
{
    const auto *a = static_cast<const PllAttributes_GthuGtyu *>(attrs);
    for (int lane : Lanes()) {
        Append(out, 0x2A, lane, 0xF800, quint16(a->CpllRefClkDivCode << 11));
        Append(out, 0x28, lane, 0x0080, quint16(a->CpllFbDiv45Code << 7));
        Append(out, 0x28, lane, 0x007F, a->CpllFbDivCode);
    }
}

void DrpEnc_GthuGtyu::EncodeQpll(const PllAttributes *attrs, QList<quint64> *out)
{
    const auto *a = static_cast<const PllAttributes_GthuGtyu *>(attrs);
    const auto *qpll = dynamic_cast<const QPll *>(EncodedPll());
    const bool qpll1 = qpll && qpll->QpllIndex() != 0;
    constexpr int Common = 4;
    // QPLL1's registers lie 0x40 above QPLL0's, so 0x18 becomes 0x58; a PLL that is no QPll gets
    // the lower addresses.
    Append(out, qpll1 ? 0x58 : 0x18, Common, 0x0F80, quint16(a->QpllRefClkDivCode << 7));
    Append(out, qpll1 ? 0x54 : 0x14, Common, 0x00FF, a->QpllFbDiv);
}

void DrpEnc_GthuGtyu::EncodeChannel(const PllAttributes *attrs, QList<quint64> *out)
{
    const auto *a = static_cast<const PllAttributes_GthuGtyu *>(attrs);
    for (int lane : Lanes()) {
        Append(out, 0x6D, lane, 0x00F8, quint16(a->RxClk25DivCode << 3));
        Append(out, 0x7A, lane, 0xF800, quint16(a->TxClk25DivCode << 11));
        Append(out, 0x7C, lane, 0x0700, quint16(a->TxOutDivCode << 8));
        Append(out, 0x63, lane, 0x0007, a->RxOutDivCode);
    }
}
