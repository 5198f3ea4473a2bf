#pragma once

#include "sigdb/write/BlockRecord.h"

#include <QObject>
#include <QRunnable>

class BlockEncoder;
class FoldLevel;
class JobTracker;
class MemoryAccount;
class PipelineStatus;
class BlockWriter;
class SignalList;

// Job of the store-and-fold stage for one signal: writes the published value list as one level-0
// block and folds it into the levels above. Lives as long as the stage; its levels carry over
// from one published list to the next.
class StoreAndFold : public QObject, public QRunnable
{
    Q_OBJECT
public:
    // The block buffers of the signal are reported to the account when one is given.
    StoreAndFold(BlockWriter* writer, SignalList* list, JobTracker* tracker,
                 PipelineStatus* status, MemoryAccount* account = nullptr,
                 QObject* parent = nullptr);
    ~StoreAndFold() override;

    void run() override;
    // The work of one run, in the calling thread: writes the list as one level-0 block and folds
    // it into the levels above. The list itself is left as it is.
    void Store();
    // End of a writing pass: the folding levels write what they still hold.
    void FlushLevels();
    int SignalId() const;
    FoldLevel* FirstLevel() const { return m_level1; }

signals:
    void Done(int signalId);

private:
    BlockWriter* m_writer;
    SignalList* m_list;
    JobTracker* m_tracker;
    PipelineStatus* m_status;
    BlockEncoder* m_encoder;
    BlockRecord m_record;
    FoldLevel* m_level1;
};
