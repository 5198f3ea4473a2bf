/*
 * Owns the end of an encoder pipeline and the order it runs in. OpenFile comes first, because
 * CreateStore hands the writer to the stage; FinishStore or FinishSignal then wait for the pool by
 * polling with short pauses. Failures meet in Result, which joins the shared status with the
 * writer's own error.
 */
#include "sigdb/encode/EncoderOutput.h"

#include "sigdb/encode/PoolThreadWait.h"
#include "sigdb/write/SdfCloseOptions.h"
#include "sigdb/write/SdfFileWriter.h"
#include "sigdb/encode/SignalsPool.h"
#include "sigdb/encode/StoreAndFoldThread.h"

EncoderOutput::~EncoderOutput()
{
    // The stage was given pointers to the pool and the writer, so it must go before Release
    // deletes both.
    StopStore();
    Release();
}

int EncoderOutput::OpenFile(const EncSignalDefinitionList* definitions, const QString& fileName,
                            const SamplesInfo* samplesInfo, bool append)
{
    m_writer = new SdfFileWriter;
    m_writer->SetSignalDefinitions(definitions);
    m_writer->SetFileName(fileName);
    m_writer->SetSamplesInfo(samplesInfo);
    if (m_writer->Open(append) != 0) {
        // The writer is kept after a failed open so that ErrorText can still ask it for the
        // reason; Release deletes it.
        m_status.Fail();
        return -1;
    }
    return 0;
}

void EncoderOutput::CreateStore(MemoryAccount* account)
{
    m_pool = new SignalsPool;
    m_pool->SetAccount(account);
    m_store = new StoreAndFoldThread(m_writer, m_pool, 0, &m_status, account);
}

int EncoderOutput::FinishStore(const QVector<int>& held, const std::atomic<bool>* aborted)
{
    auto isAborted = [aborted] { return aborted && aborted->load(); };
    while (m_pool->ReadyCount() > 0) {
        if (isAborted())
            return 0;
        PoolThreadWait::Pause(1);
    }
    // The abort may arrive just as the last ready item is taken, so the flag is read again before
    // FinishAll.
    if (isAborted())
        return 0;
    m_store->FinishAll(held, aborted);
    return Result();
}

int EncoderOutput::FinishSignal(int id, const std::atomic<bool>* aborted)
{
    auto isAborted = [aborted] { return aborted && aborted->load(); };
    m_pool->PublishPending(id);
    while (!m_pool->IsFree(id)) {
        if (isAborted())
            return 0;
        PoolThreadWait::Pause(1);
    }
    if (isAborted())
        return 0;
    m_store->FinishSignal(id);
    m_pool->RemoveItem(id);
    return Result();
}

void EncoderOutput::StopStore()
{
    delete m_store;
    m_store = nullptr;
}

int EncoderOutput::Finish(const SdfCloseOptions* options)
{
    // Tested on its own because Result() gives 0 when there is no writer and nothing has failed.
    if (!m_writer)
        return -1;
    if (Result() != 0)
        return -1;  // the writer is deleted without Close: the file keeps its unfinished mark
    SdfCloseOptions none;
    none.Clear();
    return m_writer->Finish(options ? *options : none);
}

void EncoderOutput::Release()
{
    delete m_pool;
    m_pool = nullptr;
    delete m_writer;
    m_writer = nullptr;
}

int EncoderOutput::Result() const
{
    if (m_status.Failed() || (m_writer && m_writer->HasError()))
        return -1;
    return 0;
}

QString EncoderOutput::ErrorText() const
{
    return m_writer ? m_writer->ErrorText() : QString();
}
