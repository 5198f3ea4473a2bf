/*
 * Picks the transceiver pins a link uses from the device database's table of its part. The bank's
 * pins are filtered down to positive legs, each is paired with its negative leg by a second
 * lookup, and the port name is built from the direction and a running lane number. The list of
 * taken balls is made from the same signal lists, so it follows the flow passed in. A part the
 * database does not know gives empty lists, not an error.
 */
#include "coregen/CorePinout.h"

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaFamily.h"
#include "devices/FpgaPinGroup.h"
#include "devices/FpgaPinMgt.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBFpga.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBUpstream.h"

#include <QHash>

namespace CorePinout {

namespace {

constexpr int NrOfLanes = 6;
constexpr int NegativeLeg = 1;

QList<FpgaPin *> BankMgtPins(const CfgDBLinkSettings &link, const QString &bank)
{
    Fpga *part = PartOf(link);
    return part ? part->MgtPinsOfBank(bank) : QList<FpgaPin *>();
}

// Looks up the pin of the same bank, type and index on the other leg. A missing part, group or pin
// each end in null, which callers must allow for.
const FpgaPinMgt *NegativeOf(const CfgDBLinkSettings &link, const FpgaPinMgt &positive)
{
    Fpga *part = PartOf(link);
    const FpgaPinGroup *group = part ? part->MgtPinGroup(positive.Bank()) : nullptr;
    return group ? dynamic_cast<const FpgaPinMgt *>(
                       FindMgtPin(*group, positive.MgtPinType(), positive.MgtPinIndex(), NegativeLeg))
                 : nullptr;
}

QString LegLetter(const FpgaPinMgt &pin)
{
    return pin.Polarity() == 0 ? QStringLiteral("p") : QStringLiteral("n");
}

// The link page's label of the pin's row.
QString PageLabel(const FpgaPinMgt &pin, int lane)
{
    switch (pin.MgtPinType()) {
    case FpgaPinMgt::Transmit:
        return QStringLiteral("MGT_TxP%1").arg(lane);
    case FpgaPinMgt::Receive:
        return QStringLiteral("MGT_RxP%1").arg(lane);
    default:
        return QStringLiteral("MGT_REFCLK_P%1").arg(lane);
    }
}

} // namespace

Fpga *PartOf(const CfgDBLinkSettings &link)
{
    // Parts are searched within their family, so an unknown family gives null before the part is
    // looked at.
    const FpgaFamily *family = FpgaDb::Instance()->FindFamily(link.Fpga()->Family());
    return family ? family->FindPart(link.Fpga()->Part(), false) : nullptr;
}

QList<Signal> LaneSignals(const CfgDBLinkSettings &link, bool netlistFlow)
{
    const CfgDBDownstream *down = link.Downstream();
    const CfgDBUpstream *up = link.Upstream();
    const int linkType = down->LinkType();
    QList<Signal> signalList;
    QHash<int, int> laneNumbers;
    for (FpgaPin *base : BankMgtPins(link, up->Bank())) {
        const auto *pin = dynamic_cast<const FpgaPinMgt *>(base);
        if (!pin)
            continue;
        const bool receive = pin->MgtPinType() == FpgaPinMgt::Receive;
        if (pin->MgtPinType() != FpgaPinMgt::Transmit && !receive)
            continue;
        const int lane = pin->MgtPinIndex();
        // The range is tested first, so EnableMGT is asked only about lanes 0 to 5.
        if (lane < 0 || lane >= NrOfLanes || !up->EnableMGT(lane))
            continue;
        // The core's ports are numbered in the order of the lanes it uses.
        int number = laneNumbers.value(lane, -1);
        // A lane takes the next number at its first pin, before the filters below, so a skipped
        // receive or negative pin still counts its lane. With lanes 1 and 3 enabled and listed in
        // that order, lane 1 becomes gt_TX_0_p and lane 3 gt_TX_1_p; its receive pin takes the
        // same number in the netlist flow.
        if (number < 0) {
            number = laneNumbers.size();
            laneNumbers.insert(lane, number);
        }
        // In the RTL flow link type 0 drops the receive pins altogether, and type 1 keeps those of
        // lanes also enabled downstream.
        if (!netlistFlow && receive && (linkType == 0 || (linkType == 1 && !down->EnableMGT(lane))))
            continue;
        // Negative legs are reached through their positive one; keeping them here would list each
        // pair twice.
        if (pin->Polarity() == NegativeLeg)
            continue;
        // The core has a single receive lane in the RTL flow.
        if (!netlistFlow && receive)
            number = 0;
        Signal signal;
        signal.positive = pin;
        signal.negative = NegativeOf(link, *pin);
        // The channel in the bank, not the port number: for lane 3 in the example above, lane is 3
        // while the port says 1.
        signal.lane = lane;
        signal.port = QStringLiteral("%1_%2_%3")
                          .arg(receive ? QStringLiteral("gt_RX") : QStringLiteral("gt_TX"))
                          .arg(number)
                          .arg(LegLetter(*pin));
        signalList.append(signal);
    }
    return signalList;
}

QList<Signal> RefClockSignals(const CfgDBLinkSettings &link)
{
    const CfgDBRefClock *refClock = link.RefClock();
    QList<Signal> signalList;
    // The clock has its own bank setting, which may differ from the upstream bank. Of that bank's
    // pins only the positive leg of the selected clock input passes.
    for (FpgaPin *base : BankMgtPins(link, refClock->Bank())) {
        const auto *pin = dynamic_cast<const FpgaPinMgt *>(base);
        if (!pin || pin->MgtPinType() != FpgaPinMgt::RefClock || pin->Polarity() == NegativeLeg ||
            pin->MgtPinIndex() != refClock->RefClock())
            continue;
        Signal signal;
        signal.positive = pin;
        signal.negative = NegativeOf(link, *pin);
        signal.lane = pin->MgtPinIndex();
        signal.port = QStringLiteral("gt_RefClk_%1").arg(LegLetter(*pin));
        signalList.append(signal);
    }
    return signalList;
}

I2cPinRules::TakenBalls TakenBalls(const CfgDBLinkSettings &link, bool netlistFlow)
{
    I2cPinRules::TakenBalls taken;
    // netlistFlow must be the flow the pin-out is written for: the RTL flow can leave receive
    // balls free that the netlist flow occupies.
    for (const Signal &signal : LaneSignals(link, netlistFlow) + RefClockSignals(link)) {
        // Both legs carry the label of the positive one, as the page has one row for the pair.
        const QString label = PageLabel(*signal.positive, signal.lane);
        taken.append({signal.positive->Location(), QStringLiteral("%1 (%2)").arg(signal.positive->Name(), label)});
        if (signal.negative)
            taken.append({signal.negative->Location(), QStringLiteral("%1 (%2)").arg(signal.negative->Name(), label)});
    }
    return taken;
}

} // namespace CorePinout
