/*
 * Names the pool and returns the items found by id as their own type, by an unchecked cast.
 */
#include "sigdb/encode/InputSignalsPool.h"

#include "sigdb/encode/InputSignalsPoolItem.h"

InputSignalsPool::InputSignalsPool(QObject* parent)
    : ObjectPoolIndexed(parent)
{
    setObjectName(QStringLiteral("InputSignalsPool"));
}

InputSignalsPoolItem* InputSignalsPool::Item(int id) const
{
    return static_cast<InputSignalsPoolItem*>(GetItem(id));
}
