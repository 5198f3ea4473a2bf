#pragma once

#include <QList>
#include <QString>

class CfgDBCaptureUnits;
class CfgDBLinkSettings;

// The ports of the debug core's wrapper as the user instantiates it, in the order every file for
// the user lists them: the capture units' trigger and data ports, the I2C pins of the downstream
// link, then the transceiver pins. The component package, the Verilog module and the two
// instantiation templates all render this one list, so they cannot disagree on a name or a width.
struct CorePort
{
    enum Direction { In, Out, InOut };
    enum Section { TriggerAndData, DownstreamI2c, Upstream };
    enum Kind { Clock, Trigger, Data, EventOut, Scl, Sda, RefClock, Rx, Tx };

    QString name;
    Direction direction = In;
    Section section = TriggerAndData;
    Kind kind = Clock;
    // Bits of a vector port; 1 for a single-bit port.
    int width = 1;
    bool vector = false;
    // Capture unit and data group of a trigger-and-data port, else -1.
    int unit = -1;
    int group = -1;

    // A vector without bits: a trigger of no bits or a transceiver vector without lanes. VHDL
    // declares it with a null range; Verilog has no such vector and leaves the port out.
    bool IsEmptyVector() const { return vector && width <= 0; }
};

struct CorePortOptions
{
    // The negative legs gt_RefClk_n, gt_RX_n and gt_TX_n, each right after its positive leg.
    bool differential = true;
    // SCL and SDA.
    bool i2c = true;
    // gt_RX_p (and gt_RX_n).
    bool receive = true;
};

// The list for the project's capture units and link; the data ports of a unit carry its data-only
// bits (DataOnlyBits), and are left out when it has none.
QList<CorePort> CorePortList(const CfgDBLinkSettings *link, const CfgDBCaptureUnits *units,
                             const CorePortOptions &options);

// The ports as Verilog declares and connects them: the I2C pins or, with the transceiver downstream
// link, the receive lane, and no vector without bits.
QList<CorePort> VerilogCorePorts(const CfgDBLinkSettings *link, const CfgDBCaptureUnits *units, bool differential);

// The downstream link carries I2C (any link type but 1, the transceiver link).
bool DownstreamIsI2c(const CfgDBLinkSettings *link);

// The text followed by blanks up to `width` characters; a longer text stays whole.
QString PadTextRight(const QString &text, int width);
