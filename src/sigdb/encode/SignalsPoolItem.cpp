#include "sigdb/encode/SignalsPoolItem.h"

#include "sigdb/format/EncSignalDefinition.h"

namespace {

// A list takes room for 128 entries at first, and grows by as many, but never by more than
// 64 KiB at a time: thousands of wide signals may each hold a few values.
int FirstCount(const EncSignalDefinition* definition, bool folded)
{
    if (folded)
        return 128;
    const int entry = EncSignalValueBase::kTimeWordSize + definition->GetByteWidth();
    return qBound(1, 64 * 1024 / entry, 128);
}

} // namespace

SignalsPoolItem::SignalsPoolItem(const EncSignalDefinition* definition, bool folded)
    : SignalList(definition, folded ? SignalList::FoldedKindFor(*definition) : SignalList::Raw,
                 FirstCount(definition, folded), FirstCount(definition, folded))
{
    setObjectName(QStringLiteral("SignalsPoolItem"));
}

SignalsPoolItem::~SignalsPoolItem() = default;
