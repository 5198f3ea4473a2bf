/*
 * Checks the arguments of an action, makes sure an encoder exists for the decoder's file, then
 * builds the matching job on the stack and returns the result of its Run. The engine owns the
 * encoder and keeps it between actions until it is closed or reopened; the decoder is only
 * borrowed.
 */
#include "sigdb/actions/SdfActionsEngine.h"

#include "sigdb/actions/CreateBus4Job.h"
#include "sigdb/actions/ExpandBusJob.h"
#include "sigdb/actions/SwapBusJob.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/read/SignalDataBaseDecoder.h"

SdfActionsEngine::SdfActionsEngine(SignalDataBaseDecoder *decoder) : m_decoder(decoder) {}

SdfActionsEngine::~SdfActionsEngine()
{
    CloseEncoder();
}

int SdfActionsEngine::OpenEncoder()
{
    // Deleting the old encoder first avoids a leak on a second call. With an empty file name
    // m_encoder stays null, so the next action tries to open again.
    CloseEncoder();
    const QString fileName = m_decoder->GetFileName();
    if (fileName.isEmpty())
        return -1;
    m_encoder = new SamplesEncoder;
    m_encoder->SetFileName(fileName);
    return 0;
}

void SdfActionsEngine::CloseEncoder()
{
    delete m_encoder;
    // The null makes a repeated close do nothing and tells the next action to open an encoder.
    m_encoder = nullptr;
}

int SdfActionsEngine::SwapBus(const int *sourceId, int *destinationId, qint8 *progress)
{
    if (sourceId == nullptr || destinationId == nullptr || *sourceId < 0)
        return -1;
    if (m_encoder == nullptr && OpenEncoder() != 0)
        return -1;
    SwapBusJob job(m_decoder, m_encoder, progress, quint32(*sourceId), destinationId);
    return job.Run();
}

int SdfActionsEngine::SplitBus(const int *sourceId, QVector<int> *destinationIds, qint8 *progress)
{
    if (sourceId == nullptr || destinationIds == nullptr || *sourceId < 0)
        return -1;
    if (m_encoder == nullptr && OpenEncoder() != 0)
        return -1;
    ExpandBusJob job(m_decoder, m_encoder, progress, quint32(*sourceId), destinationIds);
    return job.Run();
}

int SdfActionsEngine::CreateBus(const QVector<int> *sourceIds, int *destinationId, qint8 *progress)
{
    // An empty list passes here and is refused later by the job's SourcesPresent.
    if (sourceIds == nullptr || destinationId == nullptr || sourceIds->size() > MaxCreatedBusWidth)
        return -1;
    if (m_encoder == nullptr && OpenEncoder() != 0)
        return -1;
    CreateBus4Job job(m_decoder, m_encoder, progress, *sourceIds, destinationId);
    return job.Run();
}
