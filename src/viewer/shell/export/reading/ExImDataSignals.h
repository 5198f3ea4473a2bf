#pragma once

#include "viewer/shell/export/reading/ExImData.h"

#include <vector>

class ExportSignalList;

// The handle of the producers: gives the writers the signal list of the description.
class ExImDataSignals : public ExImData
{
public:
    ExportSignalList *Signals() const;

    // Optional: the ascending indexes of the only signals that may be marked changed in the
    // sample being written, so a writer of changes need not look at every signal. Null: any.
    void SetChangedIndexes(const std::vector<int> *indexes) { m_changed = indexes; }
    const std::vector<int> *ChangedIndexes() const { return m_changed; }

private:
    const std::vector<int> *m_changed = nullptr;
};
