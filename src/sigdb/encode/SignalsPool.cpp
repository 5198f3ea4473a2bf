/*
 * Hands out one value list per signal id, made on first use and rewound whenever its read buffer
 * is released.
 */
#include "sigdb/encode/SignalsPool.h"

#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/SignalsPoolItem.h"

SignalsPool::SignalsPool(QObject* parent)
    : ObjectPoolIndexed(parent)
{
    setObjectName(QStringLiteral("SignalsPool"));
}

void SignalsPool::ReleaseReadBuffer(int id)
{
    if (SignalsPoolItem* item = Item(id))
        item->Rewind();
    ObjectPoolIndexed::ReleaseReadBuffer(id);
}

SignalsPoolItem* SignalsPool::ItemFor(const EncSignalDefinition* definition)
{
    const int id = definition->GetId();
    if (SignalsPoolItem* item = Item(id))
        return item;
    // Passing false makes the list Raw whatever the signal's width.
    auto* item = new SignalsPoolItem(definition, false);
    if (m_account)
        item->SetAccount(m_account);
    AddItem(id, item);
    return item;
}

SignalsPoolItem* SignalsPool::Item(int id) const
{
    // The cast relies on the pool holding nothing but SignalsPoolItem objects.
    return static_cast<SignalsPoolItem*>(GetItem(id));
}
