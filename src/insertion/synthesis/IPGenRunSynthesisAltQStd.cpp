/*
 * Supplies the worker whose export step writes vdr_top.qxp through quartus_cdb.
 */
#include "insertion/synthesis/IPGenRunSynthesisAltQStd.h"

#include "insertion/synthesis/IPGenRunSynthesisAltQStdThread.h"

IPGenRunSynthesisAltThread *IPGenRunSynthesisAltQStd::CreateThread()
{
    return new IPGenRunSynthesisAltQStdThread;
}
