#pragma once

#include "sigdb/encode/PoolObjectIndexed.h"
#include "sigdb/encode/SignalList.h"

// The value changes of one signal on their way to the store-and-fold stage.
class SignalsPoolItem : public PoolObjectIndexed, public SignalList
{
    Q_OBJECT
public:
    // Lists of this many entries are worth handing to the store-and-fold stage.
    static constexpr int kPublishThreshold = 1024;

    SignalsPoolItem(const EncSignalDefinition* definition, bool folded);
    ~SignalsPoolItem() override;
};
