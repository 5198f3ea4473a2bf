#include "probe/transport/TransferEncoderWorker.h"

#include "probe/transport/TransmitPacker.h"

void TransferEncoderWorker::DoWork()
{
    while (!m_stop)
        m_packer->PackQueued();
    // The transfer in progress, possibly empty, goes out on stop as the last: it ends the send
    // stage.
    m_packer->Finish();
}
