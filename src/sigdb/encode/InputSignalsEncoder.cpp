#include "sigdb/encode/InputSignalsEncoder.h"

#include "sigdb/encode/DecodeInputSignalsThread.h"
#include "sigdb/format/EncSignalDefinitionList.h"
#include "sigdb/encode/EncoderOutput.h"
#include "sigdb/encode/InputSignalsPool.h"
#include "sigdb/encode/InputSignalsWriter.h"
#include "sigdb/encode/PoolThreadWait.h"
#include "sigdb/format/SdfFormat.h"

InputSignalsEncoder::InputSignalsEncoder() = default;

InputSignalsEncoder::~InputSignalsEncoder()
{
    DeletePipeline();
    delete m_noDefinitions;
}

int InputSignalsEncoder::Open(bool append)
{
    if (m_output)
        return -1;
    if (!m_definitions) {
        m_noDefinitions = new EncSignalDefinitionList;
        m_definitions = m_noDefinitions;
    }
    m_output = new EncoderOutput;
    const int result = m_output->OpenFile(m_definitions, m_fileName, m_samplesInfo, append);
    m_inputPool = new InputSignalsPool;
    m_writer = new InputSignalsWriter(m_definitions, m_inputPool, &m_account);
    m_output->CreateStore(&m_account);
    m_decode = new DecodeInputSignalsThread(m_inputPool, m_output->Pool(), m_output->Status());
    return result;
}

int InputSignalsEncoder::WriteSignalValues(int id, const quint8* values,
                                           const quint64* sampleNumbers, quint32 count)
{
    if (!m_writer || m_flushed)
        return -1;
    const EncSignalDefinition* definition = m_definitions->Find(id);
    if (!definition || (count > 0 && (!values || !sampleNumbers)) || m_finished.contains(id))
        return -1;
    auto last = m_lastSample.find(id);
    quint64 previous = last == m_lastSample.end() ? 0 : last.value();
    for (quint32 i = 0; i < count; ++i) {
        if (sampleNumbers[i] > SdfFormat::kSampleMask || sampleNumbers[i] < previous)
            return -1;
        previous = sampleNumbers[i];
    }
    const int byteWidth = definition->GetByteWidth();
    for (quint32 i = 0; i < count; ++i)
        m_writer->WriteValue(id, values + size_t(i) * size_t(byteWidth), &sampleNumbers[i]);
    if (count > 0)
        m_lastSample.insert(id, previous);
    return m_output->Result();
}

int InputSignalsEncoder::FinishSignal(int id)
{
    if (!m_writer || m_flushed || !m_definitions->Find(id))
        return -1;
    if (m_finished.contains(id))
        return m_output->Result();
    m_finished.insert(id);
    m_lastSample.remove(id);
    // Its last batch goes to the decoding stage, which hands on what it made before it frees the
    // batch: once the batch is free the signal's values are all in the store's pool.
    m_writer->PublishHeld(id);
    while (!m_inputPool->IsFree(id)) {
        if (m_aborted.load())
            return 0;
        PoolThreadWait::Pause(1);
    }
    m_inputPool->RemoveItem(id);
    return m_output->FinishSignal(id, &m_aborted);
}

int InputSignalsEncoder::Flush()
{
    if (!m_output)
        return -1;
    if (m_flushed)
        return m_output->Result();
    m_flushed = true;
    m_writer->ForgetHeld();
    m_inputPool->PublishPending();
    while (!m_inputPool->AllFree()) {
        if (m_aborted.load())
            return 0;
        PoolThreadWait::Pause(1);
    }
    return m_output->FlushStore(&m_aborted);
}

void InputSignalsEncoder::StopStages()
{
    // Front to back: the stage behind a stopping one keeps running until it has stopped.
    delete m_decode;
    m_decode = nullptr;
    if (m_output)
        m_output->StopStore();
}

int InputSignalsEncoder::Close(const SdfCloseOptions* options)
{
    if (!m_output)
        return -1;
    StopStages();
    const int result = m_output->Finish(options);
    DeletePipeline();
    return result;
}

void InputSignalsEncoder::DeletePipeline()
{
    StopStages();
    delete m_writer;
    m_writer = nullptr;
    delete m_inputPool;
    m_inputPool = nullptr;
    delete m_output;
    m_output = nullptr;
}
