#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class SignalValue;
class WaveEvent;

// A wave's pool of events: a raw and a folded list, each only growing. A loading overwrites events
// from the start and marks the event after the last one it filled not valid, so no event is
// allocated again once a list is long enough.
class WaveEventList
{
public:
    // Takes both prototypes over; they only make new events.
    WaveEventList(WaveEvent *rawPrototype, WaveEvent *foldedPrototype);
    ~WaveEventList();
    WaveEventList(const WaveEventList &) = delete;
    WaveEventList &operator=(const WaveEventList &) = delete;

    void Select(bool folded);
    bool IsFolded() const { return m_current == &m_folded; }
    // The first event of the current list (the cursor then stands after it).
    WaveEvent *First(bool invalidate);
    // The event at the cursor; a list is extended past its tail. With invalidate the returned event
    // and the one after it are marked not valid.
    WaveEvent *Next(bool invalidate);
    size_t Size() const { return m_current->size(); }
    // While a feed is set, the events after the first are read from it as they are asked for,
    // into the first three events of the current list, so a row drawn straight from the database
    // holds three events however many its window shows. The feed gives null after the last one.
    using Feed = std::function<SignalValue *()>;
    void SetFeed(Feed feed);

private:
    WaveEvent *m_rawPrototype;
    WaveEvent *m_foldedPrototype;
    std::vector<WaveEvent *> m_raw;
    std::vector<WaveEvent *> m_folded;
    std::vector<WaveEvent *> *m_current;
    WaveEvent *m_prototype;
    size_t m_cursor = 0;
    Feed m_feed;
    bool m_fedToEnd = false;
};
