#pragma once

#include <QList>

// Helpers for the records that own an ordered list of sub-records through pointers.
namespace CfgDBOwnedList {

// Same length and, position by position, same(a[i], b[i]).
template <typename T, typename Same>
bool Pairwise(const QList<T *> &a, const QList<T *> &b, Same same)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!same(*a.at(i), *b.at(i)))
            return false;
    return true;
}

template <typename T>
bool Equal(const QList<T *> &a, const QList<T *> &b)
{
    return Pairwise(a, b, [](const T &x, const T &y) { return x == y; });
}

// Brings entries that follow a list of count numbered items in line with it: when there are more
// entries than items, the stale ones (whose item is gone) are destroyed; missing entries are
// made for the positions left; then each entry is updated from the item at its position.
template <typename T, typename Stale, typename Make, typename Update>
void Follow(QList<T *> &entries, int count, Stale stale, Make make, Update update)
{
    if (entries.size() > count) {
        for (int i = 0; i < entries.size();) {
            if (stale(entries.at(i)))
                delete entries.takeAt(i);
            else
                ++i;
        }
    }
    for (int i = entries.size(); i < count; ++i)
        entries.append(make(i));
    for (int i = 0; i < count && i < entries.size(); ++i)
        update(i, entries.at(i));
}

} // namespace CfgDBOwnedList
