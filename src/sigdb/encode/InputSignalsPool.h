#pragma once

#include "sigdb/encode/ObjectPoolIndexed.h"

class InputSignalsPoolItem;

// Per-signal batches of imported values between the importer and the decoding stage.
class InputSignalsPool : public ObjectPoolIndexed
{
    Q_OBJECT
public:
    explicit InputSignalsPool(QObject* parent = nullptr);

    int ReaderCount() const override { return 1; }
    InputSignalsPoolItem* Item(int id) const;
};
