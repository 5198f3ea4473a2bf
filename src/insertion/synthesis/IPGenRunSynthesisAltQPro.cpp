/*
 * Supplies the worker whose export step writes vdr_top.qdb through quartus_cdb.
 */
#include "insertion/synthesis/IPGenRunSynthesisAltQPro.h"

#include "insertion/synthesis/IPGenRunSynthesisAltQProThread.h"

IPGenRunSynthesisAltThread *IPGenRunSynthesisAltQPro::CreateThread()
{
    return new IPGenRunSynthesisAltQProThread;
}
