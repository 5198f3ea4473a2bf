#include "sigdb/encode/SignalsPoolItem.h"

#include "sigdb/format/EncSignalDefinition.h"

SignalsPoolItem::SignalsPoolItem(const EncSignalDefinition* definition, bool folded)
    : SignalList(definition, folded ? SignalList::FoldedKindFor(*definition) : SignalList::Raw)
{
    setObjectName(QStringLiteral("SignalsPoolItem"));
}

SignalsPoolItem::~SignalsPoolItem() = default;
