/*
 * Encodes PLL attributes as masked register writes. SetPll records which PLL kind is in use, and
 * Encode writes that kind's dividers before the lane settings. EncodeChannel has to stay last,
 * because it decides which word is flagged as final and hands that to EncodeGtSpecific. The
 * attribute object must be a PllAttributes_GtxGth.
 */
#include "devices/transceivers/drp/DrpEnc_GtxGth.h"

#include "devices/transceivers/attributes/PllAttributes_GtxGth.h"
#include "devices/transceivers/pll/CPll.h"
#include "devices/transceivers/pll/QPll.h"

void DrpEnc_GtxGth::SetPll(Pll *pll)
{
    DrpEnc::SetPll(pll);
    if (dynamic_cast<QPll *>(pll))
        m_useCpll = false;
    else if (dynamic_cast<CPll *>(pll))
        m_useCpll = true;
}

void DrpEnc_GtxGth::Encode(const PllAttributes *attrs, QList<quint64> *out)
{
    if (m_useCpll)
        EncodeCpll(attrs, out);
    else
        EncodeQpll(attrs, out);
    EncodeChannel(attrs, out);
}

void DrpEnc_GtxGth::EncodeCpll(const PllAttributes *attrs, QList<quint64> *out)
{
    const auto *a = static_cast<const PllAttributes_GtxGth *>(attrs);
    for (int lane : Lanes()) {
        Append(out, 0x5E, lane, 0x1F00, quint16(a->CpllRefClkDivCode << 8));
        Append(out, 0x5E, lane, 0x0080, quint16(a->CpllFbDiv45Code << 7));
        Append(out, 0x5E, lane, 0x007F, a->CpllFbDivCode);
    }
}

void DrpEnc_GtxGth::EncodeQpll(const PllAttributes *attrs, QList<quint64> *out)
{
    const auto *a = static_cast<const PllAttributes_GtxGth *>(attrs);
    constexpr int Common = 4;
    Append(out, 0x33, Common, 0xF800, quint16(a->QpllRefClkDivCode << 11));
    Append(out, 0x32, Common, 0xFFFF, a->QpllCfgLow);
    // Shares 0x33 with the divider code in bits 11 to 15, so this mask stops at bit 10.
    Append(out, 0x33, Common, 0x07FF, a->QpllCfgHigh);
    Append(out, 0x36, Common, 0x03FF, a->QpllFbDivCode);
    Append(out, 0x37, Common, 0x0040, quint16(a->QpllFbDivRatio << 6));
}

void DrpEnc_GtxGth::EncodeChannel(const PllAttributes *attrs, QList<quint64> *out)
{
    const auto *a = static_cast<const PllAttributes_GtxGth *>(attrs);
    const QList<int> lanes = Lanes();
    // The position in the list, not the lane number, decides the flag: with lanes 0 and 2, lane 2
    // gets it.
    for (int i = 0; i < lanes.size(); ++i) {
        const int lane = lanes.at(i);
        // Three fields fill bits 6 to 10, 11 to 13 and 14: codes 4, 3 and 1 give 0x0100 | 0x1800 |
        // 0x4000 = 0x5900.
        Append(out, 0x11, lane, 0x7FC0,
               quint16((a->RxClk25DivCode << 6) | (a->DataWidthCode << 11)
                       | (a->RxIntDataWidth << 14)));
        Append(out, 0x6A, lane, 0x001F, a->TxClk25DivCode);
        Append(out, 0x88, lane, 0x0070, quint16(a->TxOutDivCode << 4));
        Append(out, 0x88, lane, 0x0007, a->RxOutDivCode);
        EncodeGtSpecific(attrs, out, lane, i == lanes.size() - 1);
    }
}
