/*
 * Selects the Standard worker for the shared synthesis run by overriding CreateThread; waiting,
 * cancelling and reporting are inherited.
 */
#pragma once

#include "insertion/synthesis/IPGenRunSynthesisAlt.h"

// The Quartus Standard synthesis run.
class IPGenRunSynthesisAltQStd : public IPGenRunSynthesisAlt
{
    Q_OBJECT

public:
    explicit IPGenRunSynthesisAltQStd(TclFile *projectScript) : IPGenRunSynthesisAlt(projectScript) {}

protected:
    IPGenRunSynthesisAltThread *CreateThread() override;
};
