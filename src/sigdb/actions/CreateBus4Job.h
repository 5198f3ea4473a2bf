#pragma once

#include "sigdb/actions/SdfActionJob.h"

#include <QVector>

// A bus made of bit signals, source k at bit k: one row wherever any source changes.
class CreateBus4Job : public SdfActionJob
{
public:
    CreateBus4Job(SignalDataBaseDecoder *decoder, SamplesEncoder *encoder, qint8 *progress,
                  const QVector<int> &sourceIds, int *destinationId);

protected:
    bool SourcesPresent() const override;
    bool Define() override;
    int RowSize() const override { return (m_sourceIds.size() + 7) / 8; }
    int Write() override;

private:
    QVector<int> m_sourceIds;
    int *m_destinationId;
};
