/*
 * Writes each sample as a fixed-size binary record and describes the record in a separate text
 * header. Open writes the whole header before the base class opens the data file, WriteSample
 * appends value bytes, and Close commits the data first and the header after it. The header goes
 * through its own WholeFile, so each failure path here has to drop it as well as the data.
 */
#include "viewer/shell/export/formats/ExImFileIntfRawBin.h"

#include "viewer/shell/export/reading/ExImDataSignals.h"
#include "viewer/shell/export/formats/ExportFileSpec.h"
#include "viewer/shell/export/formats/ExportHeaderWriter.h"
#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/ExportSignalList.h"

ExImFileIntfRawBin::~ExImFileIntfRawBin() = default;

QString ExImFileIntfRawBin::FileName() const
{
    return MakeFileName(QStringLiteral("%1/%2.raw"));
}

QString ExImFileIntfRawBin::HeaderFileName() const
{
    return MakeFileName(QStringLiteral("%1/%2.hdr"));
}

bool ExImFileIntfRawBin::CanCreateFile()
{
    if (!HasName())
        return false;
    const bool data = CanCreate(FileName());
    CanCreate(HeaderFileName());
    return data;
}

quint32 ExImFileIntfRawBin::Open(bool write)
{
    // Both files get their names before either is opened.
    if (!ClaimStampedNames())
        return OpenDataFailed;
    // Drops what an earlier use of this writer may have left before the file gets its new name.
    m_header.Cancel();
    m_header.SetFileName(HeaderFileName());
    if (!m_header.Open()) {
        SetFailed(QStringLiteral("Cannot create %1: %2").arg(m_header.FileName(), m_header.ErrorString()));
        ReleaseClaims();
        return OpenHeaderFailed;
    }
    QByteArray text;
    ExportHeaderWriter header(Spec()->signalList.get(), &text);
    header.SetFlags(ExportHeaderWriter::Names | ExportHeaderWriter::Widths |
                    ExportHeaderWriter::ByteOffsets);
    header.Write();
    if (!m_header.Write(text)) {
        SetWriteFailed(m_header);
        m_header.Cancel();
        ReleaseClaims();
        return OpenHeaderFailed;
    }
    const quint32 status = ExImFileIntf::Open(write);
    if (status != 0)
        m_header.Cancel();
    return status;
}

// Writes every signal in every sample, changed or not, so all records have the same length. The
// handle must be an ExImDataSignals with a description set, as the cast and the list are not
// checked.
int ExImFileIntfRawBin::WriteSample(const ExImData &data)
{
    const ExportSignalList *list = static_cast<const ExImDataSignals &>(data).Signals();
    static const char zeros[64] = {};
    for (const ExportSignal *s : list->Signals()) {
        if (s->Data() != nullptr) {
            Put(reinterpret_cast<const char *>(s->Data()), s->ByteCount());
        } else {
            // A null value still fills its ByteCount bytes, or the offsets in the header would not
            // fit the signals after it. 100 bytes go out as 64 and then 36.
            for (int left = s->ByteCount(); left > 0; left -= 64)
                Put(zeros, qMin(left, 64));
        }
        // Raw bytes are taken as they are; the writer marks nothing.
    }
    MaybeFlush();
    return 0;
}

bool ExImFileIntfRawBin::Close(const quint64 &lastSample)
{
    if (!m_header.IsOpen())
        return false;
    // The header's bytes were all written at the open, so a full disk has failed it already.
    if (!ExImFileIntf::Close(lastSample)) {
        m_header.Cancel();
        return false;
    }
    if (!CommitFile(m_header)) {
        ReleaseClaims();
        return false;
    }
    return true;
}

void ExImFileIntfRawBin::Cancel()
{
    ExImFileIntf::Cancel();
    m_header.Cancel();
}
