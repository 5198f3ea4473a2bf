#pragma once

#include "sigdb/encode/PoolObject.h"

#include <QVarLengthArray>

class EncSignalDefinitionList;
class SignalList;

// The split result of one sample buffer: one change list per signal, in ascending id order.
class AllSignalsList : public PoolObject
{
public:
    AllSignalsList(const EncSignalDefinitionList* definitions, bool folded);
    ~AllSignalsList() override;

    // Empties every signal list and forgets its previous values.
    void Reset();
    SignalList* First();
    SignalList* Next();
    SignalList* At(int i) const { return m_lists[i]; }
    int Count() const { return m_lists.size(); }
    quint64 FirstSampleNumber() const;
    bool IsFolded() const { return m_folded; }

private:
    QVarLengthArray<SignalList*, 256> m_lists;
    bool m_folded;
    int m_iteration = 0;
};
