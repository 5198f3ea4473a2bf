/*
 * Compares numbers by membership, so shown 1, 3 against current 2, 3 gives 2 to add and 1 to
 * remove.
 */
#include "ui/debugging/page/NumberChanges.h"

NumberChanges::NumberChanges(const QList<int> &shown, const QList<int> &current)
{
    for (int number : current)
        if (!shown.contains(number))
            m_toAdd.append(number);
    for (int number : shown)
        if (!current.contains(number))
            m_toRemove.append(number);
}

int NumberChanges::InsertPosition(const QList<int> &shown, int position, int number)
{
    // The bound is tested first, so a number above all shown ones lands at the end.
    while (position < shown.size() && shown.at(position) < number)
        ++position;
    return position;
}
