/*
 * Keeps finished images in a list ordered by use and searched linearly by the full key. Find moves
 * a hit to the back and Insert appends there, so the front is the next entry to evict. Evicted
 * entries go to a short spare list, from which Insert takes a pixel buffer of equal size. At most
 * one cached entry has its shown flag set, because Insert and a Find that moves the flag clear the
 * others first.
 */
#include "viewer/views/drawing/WaveImageCache.h"

#include <cstring>

std::list<WaveImageCache::Entry>::iterator WaveImageCache::Lookup(const QString &text, const QColor &background,
                                                                  const QColor &foreground, bool selected,
                                                                  quint64 firstSample, double scale)
{
    for (auto it = m_cached.begin(); it != m_cached.end(); ++it) {
        if (it->Matches(text, background, foreground, selected, firstSample, scale))
            return it;
    }
    return m_cached.end();
}

bool WaveImageCache::Contains(const QString &text, const QColor &background, const QColor &foreground,
                              bool selected, quint64 firstSample, double scale) const
{
    for (const Entry &entry : m_cached) {
        if (entry.Matches(text, background, foreground, selected, firstSample, scale))
            return true;
    }
    return false;
}

const QImage *WaveImageCache::Find(const QString &text, const QColor &background, const QColor &foreground,
                                   bool selected, quint64 firstSample, double scale, bool *shown)
{
    auto it = Lookup(text, background, foreground, selected, firstSample, scale);
    if (it == m_cached.end())
        return nullptr;
    // Most recently used at the back.
    m_cached.splice(m_cached.end(), m_cached, it);
    // The caller gets the state from before this call; if it was false, the flag moves to this
    // entry. Without the pointer the flag stays where it was.
    if (shown != nullptr) {
        *shown = it->shown;
        if (!it->shown) {
            ClearCurrent();
            it->shown = true;
        }
    }
    // Splicing does not move the entry in memory, so the pointer holds until the entry is evicted
    // or cleared.
    return &it->image;
}

const QImage *WaveImageCache::FindLabel(const QString &text, const QColor &background, const QColor &foreground,
                                        bool selected, bool *shown)
{
    // Labels have no sample or scale; InsertLabel stores the same zeros, which the exact
    // comparison relies on.
    return Find(text, background, foreground, selected, 0, 0, shown);
}

void WaveImageCache::Insert(const QString &text, const QColor &background, const QColor &foreground, bool selected,
                            const QImage &image, quint64 firstSample, double scale)
{
    // An entry with the same key is left as it is: image, place in the order and shown flag.
    if (Lookup(text, background, foreground, selected, firstSample, scale) != m_cached.end())
        return;
    ClearCurrent();
    while (m_cached.size() >= MaxEntries)
        MoveToSpare(m_cached.begin());
    Entry entry;
    // Spares of another size are dropped on the way, so buffers of a former row size do not pile
    // up; the list may run empty without a match.
    while (!m_spare.empty()) {
        Entry spare = std::move(m_spare.front());
        m_spare.pop_front();
        if (spare.image.size() == image.size()) {
            entry.image = std::move(spare.image);
            break;
        }
    }
    entry.text = text;
    entry.background = background;
    entry.foreground = foreground;
    entry.selected = selected;
    entry.firstSample = firstSample;
    entry.scale = scale;
    // The format must match too, since the rows are copied as raw bytes. A null image takes the
    // other branch.
    if (entry.image.size() == image.size() && entry.image.format() == image.format() && !entry.image.isNull()) {
        // Reuse the spare's pixel buffer.
        const int bytes = image.bytesPerLine();
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(entry.image.scanLine(y), image.constScanLine(y), static_cast<size_t>(bytes));
    } else {
        // copy() gives the entry a buffer of its own, even when image wraps memory owned by the
        // caller.
        entry.image = image.copy();
    }
    entry.shown = true;
    m_cached.push_back(std::move(entry));
}

void WaveImageCache::InsertLabel(const QString &text, const QColor &background, const QColor &foreground,
                                 bool selected, const QImage &image)
{
    Insert(text, background, foreground, selected, image, 0, 0);
}

void WaveImageCache::ClearCurrent()
{
    for (Entry &e : m_cached)
        e.shown = false;
}

void WaveImageCache::MoveToSpare(std::list<Entry>::iterator it)
{
    // Splicing keeps the pixel buffer allocated; once MaxSpares are held, the entry is freed
    // instead.
    if (m_spare.size() < MaxSpares)
        m_spare.splice(m_spare.end(), m_cached, it);
    else
        m_cached.erase(it);
}

void WaveImageCache::Clear()
{
    // The least recently used entries fill the free spare places and the rest are freed.
    while (!m_cached.empty())
        MoveToSpare(m_cached.begin());
}
