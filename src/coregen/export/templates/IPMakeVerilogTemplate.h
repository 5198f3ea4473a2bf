#pragma once

#include "coregen/export/templates/IPMakeTemplate.h"

// The Verilog instantiation template ("vo"): the pins to add to the design's top module with their
// directions, the core's wires, the assigns the user completes for each capture unit, the instance
// u_core and the transceiver assigns. The downstream link decides the pins: the transceiver link
// brings the receive lane, the I2C link the I2C pins. A vector without bits (a trigger of no bits,
// no upstream lane) has no Verilog form, so its wire, assign and connection are left out.
class IPMakeVerilogTemplate : public IPMakeTemplate
{
public:
    int BuildText(QIODevice &device) override;

protected:
    void BuildSections();
    void BuildPortSection();
    void BuildDeclarationSection();
    void BuildCaptureUnitSection();
    void BuildInstanceSection();
    void BuildTransceiverSection();

private:
    bool Transceiver() const;
};
