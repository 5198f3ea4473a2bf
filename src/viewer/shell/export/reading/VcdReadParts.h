#pragma once

#include "viewer/shell/export/reading/SignalSampleReaderSet.h"

#include <QVector>

#include <memory>
#include <vector>

class ExportSignal;
class SdfIntf;
class SignalDataBaseDecoder;

// The readers of an export split into parts that read side by side on threads of their own: each
// part is a contiguous range of the exported signals with its own readers, which read through a
// decoder of its own on another handle of the database's local file (with the block index of the
// database's decoder, so the index is neither read nor held again). The parts take about the
// same work: the signals are shared out by the changes their blocks hold in the range, weighted
// by the text each change takes.
//
// Used while the database lock is held: nothing writes or closes the file meanwhile.
class VcdReadParts
{
public:
    // Text a change costs beside its line: the reading and the handling of its line.
    static constexpr quint64 ChangeCost = 24;

    VcdReadParts();
    ~VcdReadParts();
    VcdReadParts(const VcdReadParts &) = delete;
    VcdReadParts &operator=(const VcdReadParts &) = delete;

    // Opens up to `parts` decoders on the database's file (those open already stay). False when
    // the database is not an open local file or one of them cannot be opened: the export then
    // reads through the database's own decoder.
    bool Open(SdfIntf *sdf, int parts);
    void Close();
    int Decoders() const { return int(m_decoders.size()); }

    // Splits the signals (ids and targets in the export's order; lineBytes: the text of a change
    // of each) into at most Decoders() parts for the samples first .. last, each part's readers
    // windowed on them (Start); no part is empty.
    void Split(const QVector<quint32> &ids, const QVector<ExportSignal *> &targets,
               const std::vector<size_t> &lineBytes, quint64 first, quint64 last);
    int Count() const { return int(m_parts.size()); }
    // The export's index of the part's first signal; its readers' indexes count from there.
    int Begin(int part) const { return m_parts[size_t(part)].begin; }
    SignalSampleReaderSet &Readers(int part) { return *m_parts[size_t(part)].readers; }

private:
    struct Part
    {
        int begin = 0;
        std::unique_ptr<SignalSampleReaderSet> readers;
    };

    std::vector<std::unique_ptr<SignalDataBaseDecoder>> m_decoders;
    std::vector<Part> m_parts;
};
