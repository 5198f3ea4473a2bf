/*
 * Owns one change list per signal definition, in the order of the definition map, and walks them
 * with a single cursor. First sets the cursor back and must come before Next; as the cursor is
 * shared, only one walk can run at a time.
 */
#include "sigdb/encode/AllSignalsList.h"

#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/SignalList.h"

AllSignalsList::AllSignalsList(const EncSignalDefinitionList* definitions, bool folded)
    : m_folded(folded)
{
    const auto& map = definitions->GetMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const SignalList::Kind kind =
            folded ? SignalList::FoldedKindFor(*it.value()) : SignalList::Raw;
        m_lists.append(new SignalList(it.value(), kind));
    }
}

AllSignalsList::~AllSignalsList()
{
    for (SignalList* list : m_lists)
        delete list;
}

void AllSignalsList::Reset()
{
    for (SignalList* list : m_lists) {
        list->Rewind();
        list->ClearPrevious();
    }
    m_iteration = 0;
}

SignalList* AllSignalsList::First()
{
    m_iteration = 0;
    return m_lists.isEmpty() ? nullptr : m_lists[0];
}

SignalList* AllSignalsList::Next()
{
    // With three lists, Next returns the second, the third, then null; the cursor rests at 3, so
    // further calls also return null.
    if (m_iteration + 1 >= m_lists.size()) {
        m_iteration = m_lists.size();
        return nullptr;
    }
    return m_lists[++m_iteration];
}

quint64 AllSignalsList::FirstSampleNumber() const
{
    if (m_lists.isEmpty())
        return 0;
    // Reads the first entry of the first list, so it has a meaning only once that list is filled.
    return SignalList::Sample(m_lists[0]->Entries().Start());
}
