#pragma once

#include "insertion/synthesis/IPGenRunSynthesisAltThread.h"

// Quartus Standard: exports the synthesized core as vdr_top.qxp.
class IPGenRunSynthesisAltQStdThread : public IPGenRunSynthesisAltThread
{
    Q_OBJECT

protected:
    quint32 ExportPartition() override;
};
