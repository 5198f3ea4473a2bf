/*
 * Builds the register writes of a GTP from its attribute object, finding each address by name in a
 * local table. The common block comes first, then the divider fields lane by lane. Where names
 * share an address, as three do at 0x04, separate masks keep one write from touching another's
 * bits. The cast is unchecked, so attrs must point to a PllAttributes_Gtp.
 */
#include "devices/transceivers/drp/DrpEnc_Gtp.h"

#include "devices/transceivers/attributes/PllAttributes_Gtp.h"

#include <QMap>

void DrpEnc_Gtp::Encode(const PllAttributes *attrs, QList<quint64> *out)
{
    // QMap::value returns 0 for a key it lacks, so a misspelt name would write to address 0
    // instead of failing.
    const QMap<QString, quint16> address = {
        {QStringLiteral("PLLx_REFCLK_DIV"), 0x04}, {QStringLiteral("PLLx_CFG_0"), 0x02},
        {QStringLiteral("PLLx_CFG_1"), 0x03},      {QStringLiteral("PLLx_FBDIV_45"), 0x04},
        {QStringLiteral("PLLx_FB_DIV"), 0x04},     {QStringLiteral("RX_CLK25_DIV"), 0x11},
        {QStringLiteral("TX_CLK25_DIV"), 0x6A},    {QStringLiteral("TXOUT_DIV"), 0x88},
        {QStringLiteral("RXOUT_DIV"), 0x88},       {QStringLiteral("RXCDR_CFG0"), 0xA8},
        {QStringLiteral("RXCDR_CFG1"), 0xA9},      {QStringLiteral("RXCDR_CFG2"), 0xAA},
        {QStringLiteral("RXCDR_CFG3"), 0xAB},      {QStringLiteral("RXCDR_CFG4"), 0xAC},
        {QStringLiteral("RXCDR_CFG5"), 0xAD},
    };
    const auto *a = static_cast<const PllAttributes_Gtp *>(attrs);
    constexpr int Common = 4;
    // The mask covers bits 9 to 13, hence the shift: a code of 16 becomes 0x2000.
    Append(out, address.value(QStringLiteral("PLLx_REFCLK_DIV")), Common, 0x3E00,
           quint16(a->PllRefClkDivCode << 9));
    Append(out, address.value(QStringLiteral("PLLx_CFG_0")), Common, 0xFFFF, a->PllCfgLow);
    Append(out, address.value(QStringLiteral("PLLx_CFG_1")), Common, 0x07FF, a->PllCfgHigh);
    Append(out, address.value(QStringLiteral("PLLx_FBDIV_45")), Common, 0x0080,
           quint16(a->PllFbDiv45Code << 7));
    Append(out, address.value(QStringLiteral("PLLx_FB_DIV")), Common, 0x003F, a->PllFbDivCode);
    for (int lane : Lanes()) {
        Append(out, address.value(QStringLiteral("RX_CLK25_DIV")), lane, 0x07C0,
               quint16(a->RxClk25DivCode << 6));
        Append(out, address.value(QStringLiteral("TX_CLK25_DIV")), lane, 0x003F,
               a->TxClk25DivCode);
        Append(out, address.value(QStringLiteral("TXOUT_DIV")), lane, 0x0070,
               quint16(a->TxOutDivCode << 4));
        Append(out, address.value(QStringLiteral("RXOUT_DIV")), lane, 0x0007, a->RxOutDivCode);
    }
}
