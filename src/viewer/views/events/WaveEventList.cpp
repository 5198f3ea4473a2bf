/*
 * Hands out events one by one from the selected one of two owned lists. Without a feed, Next walks
 * the list and extends it with clones of the prototype; with a feed, the first three events form a
 * ring that each Next refills. Select has to come before SetFeed, which lengthens only the current
 * list.
 */
#include "viewer/views/events/WaveEventList.h"

#include "viewer/views/events/WaveEvent.h"

namespace {
// With three, the event just returned and the two before it stay readable.
constexpr size_t kFedEvents = 3;
} // namespace

WaveEventList::WaveEventList(WaveEvent *rawPrototype, WaveEvent *foldedPrototype)
    : m_rawPrototype(rawPrototype), m_foldedPrototype(foldedPrototype), m_current(&m_raw), m_prototype(rawPrototype)
{
    m_raw.push_back(rawPrototype->NewEmpty());
    m_folded.push_back(foldedPrototype->NewEmpty());
}

WaveEventList::~WaveEventList()
{
    for (WaveEvent *e : m_raw)
        delete e;
    for (WaveEvent *e : m_folded)
        delete e;
    delete m_rawPrototype;
    delete m_foldedPrototype;
}

void WaveEventList::Select(bool folded)
{
    m_current = folded ? &m_folded : &m_raw;
    m_prototype = folded ? m_foldedPrototype : m_rawPrototype;
    m_cursor = 0;
}

void WaveEventList::SetFeed(Feed feed)
{
    m_feed = std::move(feed);
    m_fedToEnd = false;
    while (m_feed && m_current->size() < kFedEvents)
        m_current->push_back(m_prototype->NewEmpty());
}

WaveEvent *WaveEventList::First(bool invalidate)
{
    m_cursor = 0;
    if (m_feed) {
        // The first event is set before the feed starts.
        m_cursor = 1;
        return (*m_current)[0];
    }
    return Next(invalidate);
}

WaveEvent *WaveEventList::Next(bool invalidate)
{
    std::vector<WaveEvent *> &list = *m_current;
    if (m_feed) {
        // After First the order is 1, 2, 0, 1 and so on, so the third Next overwrites the first
        // event.
        WaveEvent *event = list[m_cursor % kFedEvents];
        ++m_cursor;
        // After its first null the feed is not called again, and further calls return events
        // marked not valid.
        SignalValue *value = m_fedToEnd ? nullptr : m_feed();
        if (value == nullptr) {
            m_fedToEnd = true;
            event->SetValid(false);
        } else {
            event->Set(value);
        }
        return event;
    }
    if (m_cursor >= list.size())
        list.push_back(m_prototype->NewEmpty());
    WaveEvent *event = list[m_cursor];
    if (invalidate)
        event->SetValid(false);
    ++m_cursor;
    // The following event must exist, as it is indexed below to mark the end. Growing the vector
    // moves only pointers, so event stays valid.
    if (m_cursor >= list.size())
        list.push_back(m_prototype->NewEmpty());
    if (invalidate)
        list[m_cursor]->SetValid(false);
    return event;
}
