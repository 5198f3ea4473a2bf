#pragma once

#include "devices/I2cPinRules.h"

#include <QList>
#include <QString>

class CfgDBLinkSettings;
class Fpga;
class FpgaPinMgt;

// The package pins the core's pin-out script gives the transceiver link: the transmit and receive
// pins of the upstream lanes and the reference-clock input. The constraints step writes the
// pin-out from these lists and the I2C pins are judged against them, so that a pin the check lets
// through is one the pin-out leaves free.
namespace CorePinout {

// One differential signal of the link. The pin-out names the ball of its positive leg; the tool
// puts the negative leg on the other ball of the pair.
struct Signal
{
    const FpgaPinMgt *positive = nullptr;
    // Null when the part's table lacks it.
    const FpgaPinMgt *negative = nullptr;
    // The channel in the bank; for the reference clock the clock input.
    int lane = 0;
    // The wrapper's port less its "<instance>_wrapper_": gt_TX_0_p, gt_RX_1_p, gt_RefClk_p.
    QString port;
};

// The link's part in the device database; null when the database does not know it.
Fpga *PartOf(const CfgDBLinkSettings &link);

// The lane signals in the pin-out's order: the upstream bank's pins by ascending channel, each
// enabled lane's transmit pair and, in the netlist flow, its receive pair. In the RTL flow the
// core receives on one lane, and only on a transceiver downstream link.
QList<Signal> LaneSignals(const CfgDBLinkSettings &link, bool netlistFlow);
// The reference-clock input of the reference clock's bank.
QList<Signal> RefClockSignals(const CfgDBLinkSettings &link);

// Both balls of every signal above, each named as the link page names its pin with the part's
// name of the pin: "GXBL1C_TX_CH0p (MGT_TxP0)".
I2cPinRules::TakenBalls TakenBalls(const CfgDBLinkSettings &link, bool netlistFlow);

} // namespace CorePinout
