#pragma once

#include "insertion/synthesis/IPGenRunSynthesisAltThread.h"

// Quartus Pro: exports the synthesized root partition as vdr_top.qdb.
class IPGenRunSynthesisAltQProThread : public IPGenRunSynthesisAltThread
{
    Q_OBJECT

protected:
    quint32 ExportPartition() override;
};
