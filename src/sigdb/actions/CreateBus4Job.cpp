/*
 * Merges the values of several bit signals into the rows of one bus. Write keeps one SourceCursor
 * per distinct source, repeatedly takes the smallest pending sample, updates the bits of the
 * sources that have a value there and appends the row. The row buffer is kept between rounds, so a
 * source with no value at a sample shows its previous bit.
 */
#include "sigdb/actions/CreateBus4Job.h"

#include "sigdb/actions/SourceCursor.h"
#include "sigdb/encode/SamplesEncoder.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"

#include <memory>
#include <vector>

CreateBus4Job::CreateBus4Job(SignalDataBaseDecoder *decoder, SamplesEncoder *encoder,
                             qint8 *progress, const QVector<int> &sourceIds, int *destinationId)
    : SdfActionJob(decoder, encoder, progress), m_sourceIds(sourceIds),
      m_destinationId(destinationId)
{
}

bool CreateBus4Job::SourcesPresent() const
{
    // Define reads the first source, so an empty list must fail here. A negative id is refused
    // before the cast would turn it into a large positive one.
    if (m_sourceIds.isEmpty())
        return false;
    QVector<quint32> ids;
    for (int id : m_sourceIds) {
        if (id < 0)
            return false;
        ids.append(quint32(id));
    }
    return m_decoder->AreSignalsDefined(ids);
}

bool CreateBus4Job::Define()
{
    if (*m_destinationId == 0)
        *m_destinationId = int(NextFreeId());
    else if (IdRefused(*m_destinationId))
        return false;
    const SignalDefinition *first = m_decoder->GetSignalDefinition(quint32(m_sourceIds.first()));
    EncSignalDefinition d;
    d.SetFlags(0x08);
    // Four sources whose first is named a give the name a[3..0].
    d.SetName(QStringLiteral("%1[%2..0]").arg(first->GetName()).arg(m_sourceIds.size() - 1));
    d.SetWidth(m_sourceIds.size());
    d.SetId(*m_destinationId);
    d.SetSourceId(-1);
    for (int id : qAsConst(m_sourceIds))
        d.AddMember(id);
    d.SetBitOffset(0);
    m_definitions.Add(d);
    return true;
}

int CreateBus4Job::Write()
{
    std::vector<quint8> row(size_t(RowSize()), 0);
    m_currentSample.store(0);
    StartProgress();

    std::vector<std::unique_ptr<SourceCursor>> cursors;
    for (int k = 0; k < m_sourceIds.size(); ++k) {
        // A source listed twice sits at the bit of its first place.
        const int position = m_sourceIds.indexOf(m_sourceIds[k]);
        // In the list 7, 9, 7 the third entry finds position 0 and gets no cursor, so bit 2 keeps
        // its initial 0.
        if (position != k)
            continue;
        auto cursor = std::make_unique<SourceCursor>(m_decoder, quint32(m_sourceIds[k]), position);
        // A source without values is dropped and its bit stays 0; NextSample must not be called on
        // a cursor that holds nothing.
        if (cursor->Fill(0))
            cursors.push_back(std::move(cursor));
    }

    quint64 current = 0;
    bool ok = true;
    while (ok && !cursors.empty()) {
        quint64 t = cursors.front()->NextSample();
        for (const auto &cursor : cursors) {
            t = qMin(t, cursor->NextSample());
            // current is one past the last row's sample, so no pending sample should be lower and
            // the search can end. After a row at 41, a cursor waiting at 42 settles it.
            if (t == current)
                break;
        }
        for (size_t i = 0; i < cursors.size();) {
            SourceCursor &cursor = *cursors[i];
            if (cursor.NextSample() != t) {
                ++i;
                continue;
            }
            // Source 10 has byte index 1 and bit index 2, so its mask is 0x04 in row[1].
            const quint8 bit = quint8(1u << cursor.BitIndex());
            quint8 &byte = row[size_t(cursor.ByteIndex())];
            byte = cursor.NextBit() ? quint8(byte | bit) : quint8(byte & ~bit);
            // Erasing moves the next cursor to index i, so i advances only when the cursor stays.
            if (cursor.Step())
                ++i;
            else
                cursors.erase(cursors.begin() + qptrdiff(i));
        }
        ok = AddRow(row.data(), t);
        current = t + 1;
    }
    ok = ok && FlushRows() && m_encoder->Flush() == 0;
    StopProgress();
    return ok ? 0 : -1;
}
