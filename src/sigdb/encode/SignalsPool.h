#pragma once

#include "sigdb/encode/ObjectPoolIndexed.h"

class EncSignalDefinition;
class MemoryAccount;
class SignalsPoolItem;

// Per-signal value lists between the producing stages and the store-and-fold stage.
class SignalsPool : public ObjectPoolIndexed
{
    Q_OBJECT
public:
    explicit SignalsPool(QObject* parent = nullptr);

    int ReaderCount() const override { return 1; }
    // Empties the item's list (its previous value stays), then frees the item.
    void ReleaseReadBuffer(int id) override;

    // The item of the definition's id, created empty and registered on first use.
    SignalsPoolItem* ItemFor(const EncSignalDefinition* definition);
    SignalsPoolItem* Item(int id) const;
    // Items created from now on report their storage to the account.
    void SetAccount(MemoryAccount* account) { m_account = account; }

private:
    MemoryAccount* m_account = nullptr;
};
