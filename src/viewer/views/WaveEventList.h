#pragma once

#include <cstddef>
#include <vector>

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

private:
    WaveEvent *m_rawPrototype;
    WaveEvent *m_foldedPrototype;
    std::vector<WaveEvent *> m_raw;
    std::vector<WaveEvent *> m_folded;
    std::vector<WaveEvent *> *m_current;
    WaveEvent *m_prototype;
    size_t m_cursor = 0;
};
