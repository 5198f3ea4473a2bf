/*
 * Gives the shared one-signal-per-bit edit the texts of a split; the type text is what selects
 * this class when a configuration is read.
 */
#pragma once

#include "viewer/config/actions/SdfActionBits.h"

// A bus split into its bits.
class SdfActionSplitBus : public SdfActionBits
{
public:
    explicit SdfActionSplitBus(SdfIntf *sdfIntf);
    ~SdfActionSplitBus() override;

    QString ProgressText() const override { return QStringLiteral("Splitting bus"); }
    QString TypeText() const override { return QStringLiteral("SplitBus"); }
};
