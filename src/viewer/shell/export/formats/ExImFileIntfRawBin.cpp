#include "viewer/shell/export/formats/ExImFileIntfRawBin.h"

#include "viewer/shell/export/reading/ExImDataSignals.h"
#include "viewer/shell/export/formats/ExportFileSpec.h"
#include "viewer/shell/export/formats/ExportHeaderWriter.h"
#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/ExportSignalList.h"

ExImFileIntfRawBin::~ExImFileIntfRawBin()
{
    if (m_header.isOpen())
        m_header.cancelWriting();
}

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
    if (Spec() == nullptr)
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
    m_header.setFileName(HeaderFileName());
    if (!m_header.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        SetFailed(QStringLiteral("Cannot create %1: %2").arg(m_header.fileName(), m_header.errorString()));
        ReleaseClaims();
        return OpenHeaderFailed;
    }
    QByteArray text;
    ExportHeaderWriter header(Spec()->signalList.get(), &text);
    header.SetFlags(ExportHeaderWriter::Names | ExportHeaderWriter::Widths |
                    ExportHeaderWriter::ByteOffsets);
    header.Write();
    if (WriteWhole(m_header, text.constData(), text.size()) != text.size()) {
        SetFailed(QStringLiteral("Cannot write %1: %2").arg(m_header.fileName(), m_header.errorString()));
        m_header.cancelWriting();
        m_header.commit();
        ReleaseClaims();
        return OpenHeaderFailed;
    }
    const quint32 status = ExImFileIntf::Open(write);
    if (status != 0) {
        m_header.cancelWriting();
        m_header.commit();
    }
    return status;
}

int ExImFileIntfRawBin::WriteSample(const ExImData &data)
{
    const ExportSignalList *list = static_cast<const ExImDataSignals &>(data).Signals();
    static const char zeros[64] = {};
    for (const ExportSignal *s : list->Signals()) {
        if (s->Data() != nullptr) {
            Put(reinterpret_cast<const char *>(s->Data()), s->ByteCount());
        } else {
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
    if (!m_header.isOpen())
        return false;
    // The header is flushed before the data file is committed, so a full disk fails both.
    if (!m_header.flush()) {
        SetFailed(QStringLiteral("Cannot write %1: %2").arg(m_header.fileName(), m_header.errorString()));
        Cancel();
        return false;
    }
    if (!ExImFileIntf::Close(lastSample)) {
        m_header.cancelWriting();
        m_header.commit();
        return false;
    }
    if (!m_header.commit()) {
        SetFailed(QStringLiteral("Cannot write %1: %2").arg(m_header.fileName(), m_header.errorString()));
        ReleaseClaims();
        return false;
    }
    Committed(m_header.fileName());
    return true;
}

void ExImFileIntfRawBin::Cancel()
{
    ExImFileIntf::Cancel();
    if (m_header.isOpen()) {
        m_header.cancelWriting();
        m_header.commit();
    }
}
