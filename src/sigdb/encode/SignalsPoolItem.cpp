#include "sigdb/encode/SignalsPoolItem.h"

#include "sigdb/format/EncSignalDefinition.h"

namespace {

// Room for a block's changes from the start (a list is stored once it holds 1024 of them), as
// long as that is no more than 64 KiB: a list that grows in small steps copies itself again and
// again, and thousands of signals fill their lists side by side.
int FirstCount(const EncSignalDefinition* definition, bool folded)
{
    if (folded)
        return 128;
    const int entry = EncSignalValueBase::kTimeWordSize + definition->GetByteWidth();
    return qBound(16, 64 * 1024 / entry, 128);
}

} // namespace

SignalsPoolItem::SignalsPoolItem(const EncSignalDefinition* definition, bool folded)
    : SignalList(definition, folded ? SignalList::FoldedKindFor(*definition) : SignalList::Raw,
                 FirstCount(definition, folded), FirstCount(definition, folded))
{
    setObjectName(QStringLiteral("SignalsPoolItem"));
}

SignalsPoolItem::~SignalsPoolItem() = default;
