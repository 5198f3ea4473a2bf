#pragma once

#include <QList>

// How a list of shown items, each standing for a numbered thing (a capture unit's tab, a data
// group's combo item), gets in step with the things there are now. Items are matched by number,
// never by name or position.
class NumberChanges
{
public:
    NumberChanges(const QList<int> &shown, const QList<int> &current);

    // The numbers to add, in current order, and to remove, in shown order.
    QList<int> ToAdd() const { return m_toAdd; }
    QList<int> ToRemove() const { return m_toRemove; }

    // Where a new number goes: from position on, past every shown number below it.
    static int InsertPosition(const QList<int> &shown, int position, int number);

private:
    QList<int> m_toAdd;
    QList<int> m_toRemove;
};
