#pragma once

#include "sigdb/actions/SwapBusJob.h"

#include <QVector>

// One bit signal per bit of a bus, each at its bit's place in the rows of the bus's values.
class ExpandBusJob : public SwapBusJob
{
public:
    ExpandBusJob(SignalDataBaseDecoder *decoder, SamplesEncoder *encoder, qint8 *progress,
                 quint32 sourceId, QVector<int> *destinationIds);

protected:
    bool Define() override;
    void MakeRow(const quint8 *value, quint8 *row) const override;

private:
    QVector<int> *m_destinationIds;
};
