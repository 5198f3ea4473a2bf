#pragma once

#include "coregen/export/templates/IPMakeTemplate.h"

// The VHDL instantiation template ("vho"): the use clause of the core's component package, the
// pins to add to the design's entity, and a block blk_vdr that declares the core's signals, marks
// where the user connects each capture unit, instantiates the core as u_core and wires the
// transceiver pins. The probe connector decides the pins: HDMI brings the I2C pins, any other
// connector the receive lane.
class IPMakeVhdlTemplate : public IPMakeTemplate
{
public:
    int BuildText(QIODevice &device) override;

protected:
    void BuildSections();
    void BuildPackageSection();
    void BuildPortSection();
    void BuildDeclarationSection();
    void BuildCaptureUnitSection();
    void BuildInstanceSection();
    void BuildTransceiverSection();
    // One association of the port map: the port in a column of 20, "=> ", the signal and a comma.
    static QString PortMapLine(const QString &port, const QString &signal);

private:
    bool Hdmi() const;
};
