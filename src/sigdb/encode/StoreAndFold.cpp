#include "sigdb/encode/StoreAndFold.h"

#include "sigdb/encode/BlockEncoder.h"
#include "sigdb/format/EncSignalDefinition.h"
#include "sigdb/encode/FoldLevel.h"
#include "sigdb/encode/JobTracker.h"
#include "sigdb/encode/PipelineStatus.h"
#include "sigdb/write/BlockWriter.h"
#include "sigdb/encode/SignalList.h"

StoreAndFold::StoreAndFold(BlockWriter* writer, SignalList* list, JobTracker* tracker,
                           PipelineStatus* status, MemoryAccount* account, QObject* parent)
    : QObject(parent)
    , m_writer(writer)
    , m_list(list)
    , m_tracker(tracker)
    , m_status(status)
    , m_encoder(new BlockEncoder(list->GetDefinition(), 0))
    , m_level1(new FoldLevel(list->GetDefinition(), 1, writer, status, account))
{
    setAutoDelete(false);
    m_record.definition = list->GetDefinition();
    m_record.foldingLevel = 0;
}

StoreAndFold::~StoreAndFold()
{
    delete m_level1;
    delete m_encoder;
}

int StoreAndFold::SignalId() const
{
    return m_list->GetDefinition()->GetId();
}

void StoreAndFold::run()
{
    JobTracker::Enter();
    const int id = SignalId();
    Store();
    JobTracker* tracker = m_tracker;
    tracker->Sync();
    emit Done(id);
    tracker->Finished();
}

void StoreAndFold::Store()
{
    if (!m_status->Failed()) {
        quint8* stored = nullptr;
        const quint32 count = m_encoder->Encode(m_list, &stored);
        if (count > 0) {
            m_record.bytes = m_encoder->Bytes();
            m_record.length = m_encoder->Length();
            m_record.startSample = SignalList::Sample(stored);
            m_record.nrOfEntries = count;
            m_record.fileOffset = -1;
            if (m_writer->WriteBlock(m_record) != 0)
                m_status->Fail();
            else
                m_level1->FoldAndMaybeFlush(stored);
        }
    }
    m_encoder->Rewind();
}

void StoreAndFold::FlushLevels()
{
    if (!m_status->Failed())
        m_level1->FlushLevels();
}
