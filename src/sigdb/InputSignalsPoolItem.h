#pragma once

#include "sigdb/InputSignalList.h"
#include "sigdb/PoolObjectIndexed.h"

// One signal's batch of imported values on its way to the decoding stage.
class InputSignalsPoolItem : public PoolObjectIndexed, public InputSignalList
{
    Q_OBJECT
public:
    static constexpr int kPublishThreshold = 1024;

    explicit InputSignalsPoolItem(const EncSignalDefinition* definition);
    ~InputSignalsPoolItem() override;
};
