#pragma once

#include "viewer/config/actions/SdfActionBits.h"

// A bus expanded into its bits (shown below it).
class SdfActionExpandBus : public SdfActionBits
{
public:
    explicit SdfActionExpandBus(SdfIntf *sdfIntf);
    ~SdfActionExpandBus() override;

    QString ProgressText() const override { return QStringLiteral("Expanding bus"); }
    QString TypeText() const override { return QStringLiteral("ExpandBus"); }
};
