#pragma once

#include <QHash>
#include <QVector>

#include <functional>
#include <queue>
#include <vector>

// Orders derived-signal actions so that an action that produces a signal comes before every action
// that consumes it. The order is stable: among actions free to go, the one listed first goes
// first, so unrelated actions keep their list order. Actions on a cycle of producers and
// consumers (or behind one) cannot be placed and are left out; an action that writes one of
// its own sources depends on no other for it. Linear in the ids plus the
// dependencies, with a logarithmic factor for the choice among free actions.
//
// sources(i) and destinations(i) give the ids action i reads and writes; the result lists the
// indices of the placed actions.
template <class Id>
QVector<int> ProducerFirstOrder(int count, const std::function<QVector<Id>(int)> &sources,
                                const std::function<QVector<Id>(int)> &destinations)
{
    QHash<Id, QVector<int>> producers;
    for (int i = 0; i < count; ++i) {
        for (const Id &id : destinations(i))
            producers[id].append(i);
    }
    std::vector<std::vector<int>> consumers(static_cast<size_t>(count));
    std::vector<int> waitingFor(static_cast<size_t>(count), 0);
    for (int j = 0; j < count; ++j) {
        QVector<int> before;
        for (const Id &id : sources(j)) {
            const auto it = producers.constFind(id);
            if (it == producers.constEnd())
                continue;
            // An action that writes one of its own sources is not its own producer.
            for (int i : *it) {
                if (i != j && !before.contains(i))
                    before.append(i);
            }
        }
        for (int i : before) {
            consumers[size_t(i)].push_back(j);
            ++waitingFor[size_t(j)];
        }
    }
    std::priority_queue<int, std::vector<int>, std::greater<int>> free;
    for (int i = 0; i < count; ++i) {
        if (waitingFor[size_t(i)] == 0)
            free.push(i);
    }
    QVector<int> order;
    order.reserve(count);
    while (!free.empty()) {
        const int i = free.top();
        free.pop();
        order.append(i);
        for (int j : consumers[size_t(i)]) {
            if (--waitingFor[size_t(j)] == 0)
                free.push(j);
        }
    }
    return order;
}
