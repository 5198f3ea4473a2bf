/*
 * Defines one bit signal per bit of a bus, while SwapBusJob's Write stores the bus's rows once for
 * all of them. Each definition names the bus as its source and gives its own bit offset. The base
 * class receives a null destination id, which only its own Define reads, so the override here must
 * not call that one.
 */
#include "sigdb/actions/ExpandBusJob.h"

#include "sigdb/read/SignalDefinition.h"

#include <QSet>

#include <cstring>

ExpandBusJob::ExpandBusJob(SignalDataBaseDecoder *decoder, SamplesEncoder *encoder,
                           qint8 *progress, quint32 sourceId, QVector<int> *destinationIds)
    : SwapBusJob(decoder, encoder, progress, sourceId, nullptr), m_destinationIds(destinationIds)
{
}

bool ExpandBusJob::Define()
{
    const int width = int(m_source->GetWidthInBits());
    if (m_destinationIds->size() == width) {
        // Given ids are used as they are, so none may name a signal or repeat.
        const QSet<int> distinct(m_destinationIds->cbegin(), m_destinationIds->cend());
        if (distinct.size() != width)
            return false;
        for (int id : qAsConst(*m_destinationIds)) {
            if (IdRefused(id))
                return false;
        }
    } else {
        // A list of any other size, an empty one included, is replaced. With width 3 and a highest
        // id of 20 it becomes 21, 22, 23.
        m_destinationIds->clear();
        const qint64 first = NextFreeId();
        for (int i = 0; i < width; ++i)
            m_destinationIds->append(int(first + i));
    }
    for (int i = 0; i < width; ++i) {
        EncSignalDefinition d;
        d.SetFlags(0x04);
        d.SetName(QStringLiteral("%1[%2]").arg(m_source->GetName()).arg(i));
        d.SetWidth(1);
        d.SetId(m_destinationIds->at(i));
        d.SetSourceId(qint32(m_source->GetId()));
        d.SetBitOffset(i);
        m_definitions.Add(d);
    }
    return true;
}

void ExpandBusJob::MakeRow(const quint8 *value, quint8 *row) const
{
    std::memcpy(row, value, size_t(RowSize()));
}
