/*
 * Selects the Pro worker for the shared synthesis run by overriding CreateThread; waiting,
 * cancelling and reporting are inherited.
 */
#pragma once

#include "insertion/synthesis/IPGenRunSynthesisAlt.h"

// The Quartus Pro synthesis run.
class IPGenRunSynthesisAltQPro : public IPGenRunSynthesisAlt
{
    Q_OBJECT

public:
    explicit IPGenRunSynthesisAltQPro(TclFile *projectScript) : IPGenRunSynthesisAlt(projectScript) {}

protected:
    IPGenRunSynthesisAltThread *CreateThread() override;
};
