#pragma once

#include "sigdb/encode/InputSignalList.h"
#include "sigdb/encode/PoolObjectIndexed.h"

// One signal's batch of imported values on its way to the decoding stage.
class InputSignalsPoolItem : public PoolObjectIndexed, public InputSignalList
{
    Q_OBJECT
public:
    static constexpr int kPublishThreshold = 1024;

    explicit InputSignalsPoolItem(const EncSignalDefinition* definition);
    ~InputSignalsPoolItem() override;
};
