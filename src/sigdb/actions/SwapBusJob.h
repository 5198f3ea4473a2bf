#pragma once

#include "sigdb/actions/SdfActionJob.h"

class SignalDefinition;

// A copy of a bus with its bit order reversed; or, as ExpandBusJob, one bit signal per bit. Both
// read one source and write one row per source value.
class SwapBusJob : public SdfActionJob
{
public:
    SwapBusJob(SignalDataBaseDecoder *decoder, SamplesEncoder *encoder, qint8 *progress,
               quint32 sourceId, int *destinationId);

protected:
    bool SourcesPresent() const override { return m_source != nullptr; }
    bool Define() override;
    int RowSize() const override;
    int Write() override;
    // The row of one source value.
    virtual void MakeRow(const quint8 *value, quint8 *row) const;

    const SignalDefinition *m_source;

private:
    int *m_destinationId;
};
