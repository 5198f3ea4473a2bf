#include "viewer/shell/export/reading/VcdReadParts.h"

#include "sigdb/read/SdfFileLocal.h"
#include "sigdb/read/SignalDataBaseDecoder.h"
#include "viewer/config/SdfIntf.h"

VcdReadParts::VcdReadParts() = default;

VcdReadParts::~VcdReadParts()
{
    Close();
}

bool VcdReadParts::Open(SdfIntf *sdf, int parts)
{
    const auto *local = sdf != nullptr ? dynamic_cast<const SdfFileLocal *>(sdf->GetSdfFile()) : nullptr;
    if (local == nullptr || !sdf->IsOpen())
        return false;
    while (int(m_decoders.size()) < parts) {
        std::unique_ptr<SignalDataBaseDecoder> decoder(new SignalDataBaseDecoder);
        const std::unique_ptr<SdfFile> copy(local->Clone());
        if (decoder->Open(copy.get(), sdf->ShareIndex()) != 0) {
            Close();
            return false;
        }
        m_decoders.push_back(std::move(decoder));
    }
    return true;
}

void VcdReadParts::Close()
{
    m_parts.clear();
    m_decoders.clear();
}

void VcdReadParts::Split(const QVector<quint32> &ids, const QVector<ExportSignal *> &targets,
                         const std::vector<size_t> &lineBytes, quint64 first, quint64 last)
{
    m_parts.clear();
    const int signalCount = ids.size();
    const int count = qMin(Decoders(), signalCount);
    if (count == 0)
        return;
    // The work of each signal; the first decoder's index answers for all (they share it).
    std::vector<quint64> work(static_cast<size_t>(signalCount));
    quint64 total = 0;
    for (int i = 0; i < signalCount; ++i) {
        const quint64 changes = m_decoders.front()->EstimateChanges(ids[i], 0, first, last);
        // Every signal costs at least its readers' upkeep, so that parts of signals without
        // changes do not take every signal.
        work[size_t(i)] = 1 + changes * (lineBytes[size_t(i)] + ChangeCost);
        total += work[size_t(i)];
    }
    // Part p ends where the work so far comes nearest to (p + 1) / count of the total, leaving
    // at least one signal to each part after it.
    int begin = 0;
    quint64 done = 0;
    for (int p = 0; p < count; ++p) {
        int end = begin + 1;
        done += work[size_t(begin)];
        const quint64 goal = total * quint64(p + 1) / quint64(count);
        while (end < signalCount - (count - 1 - p) && done < goal) {
            // Take the next signal while that brings the part nearer to its goal.
            const quint64 after = done + work[size_t(end)];
            if (after > goal && after - goal > goal - done)
                break;
            done = after;
            ++end;
        }
        if (p == count - 1)
            end = signalCount;  // the last part takes the rest
        Part part;
        part.begin = begin;
        part.readers.reset(new SignalSampleReaderSet(nullptr));
        part.readers->SetDecoder(m_decoders[size_t(p)].get());
        for (int i = begin; i < end; ++i)
            part.readers->AddReader(ids[i], targets[i]);
        part.readers->Start(first, last);
        m_parts.push_back(std::move(part));
        begin = end;
    }
}
