/*
 * Turns packed capture rows into samples for the writer. Open lays the group's signals out as
 * consecutive bit fields and opens the file, then WriteSamples cuts each row into those fields and
 * compares them with the values kept from the row before. Close, KeepPartial or Cancel ends the
 * export. All of these steps after Open do nothing unless it succeeded, which m_open records.
 */
#include "viewer/shell/export/ExportSamples.h"

#include "foundation/messages/UserFeedback.h"
#include "project/CfgDBCaptureUnitSignal.h"
#include "project/CfgDBDataGroup.h"
#include "viewer/shell/export/formats/ExImFileIntf.h"
#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/ExportSignalList.h"

#include <cstring>

ExportSamples::ExportSamples(QObject *parent) : Export(parent)
{
    // Named with its class because a virtual call in a constructor would not reach a further
    // override anyway.
    ExportSamples::Reset();
}

void ExportSamples::Reset()
{
    Export::Reset();
    m_group = nullptr;
}

void ExportSamples::BuildSignalList()
{
    m_fields.clear();
    if (m_group == nullptr)
        return;
    // Each signal starts at the bit where the previous one ended: widths 8, 1 and 4 give offsets
    // 0, 8 and 9. A signal without a probe still takes one bit.
    int offset = 0;
    int widest = 1;
    for (const CfgDBCaptureUnitSignal *signal : m_group->Signals()) {
        const CfgDBProbe *probe = signal->Probe();
        const QString name = probe != nullptr ? probe->Name() : QString();
        const int width = probe != nullptr ? qMax(1, probe->Width()) : 1;
        auto *s = new ExportSignal(name, width, offset, Radix());
        s->AllocateData();
        m_spec.signalList->Append(s);
        m_fields.append(SampleBitField(offset, width));
        offset += width;
        widest = qMax(widest, s->ByteCount());
    }
    // One buffer serves all signals in turn, so it must hold the largest ByteCount.
    m_scratch.resize(widest);
}

void ExportSamples::Failed(const QString &reason)
{
    m_errorText = WithKeptFileNote(reason);
    emit UserFeedback::instance()->ShowLogMessage(QStringLiteral("Export: %1").arg(m_errorText), 2);
}

quint32 ExportSamples::Open()
{
    // Has to run before BuildSignalList, which appends to the list inside the description cleared
    // here.
    PrepareSpec();
    BuildSignalList();
    m_first = true;
    m_open = false;
    m_errorText.clear();
    if (!CreateWriter()) {
        Failed(QStringLiteral("no writer for file format %1.").arg(FileFormat()));
        return ExImFileIntf::OpenDataFailed;
    }
    // The folder is made when it is not there yet; one that cannot be made is told as such.
    const QString folderProblem = MakeOutputFolder();
    if (!folderProblem.isEmpty()) {
        Failed(folderProblem);
        return ExImFileIntf::OpenDataFailed;
    }
    if (!Writer()->CanCreateFile()) {
        Failed(Writer()->ErrorText());
        return ExImFileIntf::OpenDataFailed;
    }
    const quint32 status = Writer()->Open(true);
    m_handle.SetSampleData(&m_spec);
    if (status != 0) {
        Failed(Writer()->ErrorText());
        return status;
    }
    m_open = true;
    return 0;
}

void ExportSamples::WriteSamples(const uchar *row)
{
    if (!m_open)
        return;
    bool any = false;
    const QVector<ExportSignal *> &list = m_spec.signalList->Signals();
    uchar *scratch = reinterpret_cast<uchar *>(m_scratch.data());
    for (int i = 0; i < list.size(); ++i) {
        ExportSignal *s = list.at(i);
        m_fields.at(i).Extract(row, scratch);
        // The signal's own buffer doubles as the memory of the previous row, so it is overwritten
        // in place.
        uchar *own = const_cast<uchar *>(s->Data());
        // On the first row there is nothing to compare with, so every signal counts as changed,
        // even one whose value is zero.
        if (m_first || std::memcmp(own, scratch, size_t(s->ByteCount())) != 0) {
            std::memcpy(own, scratch, size_t(s->ByteCount()));
            s->SetChanged(true);
            any = true;
        }
    }
    // A transitions-only file has no row for a sample where nothing changed; the counter still
    // numbers it.
    if (FileFormat() == 2 && !any && !m_first) {
        Writer()->SetStartSample(Writer()->SampleCounter() + 1);
    } else {
        WriteSample(m_handle);
    }
    m_first = false;
}

bool ExportSamples::Close()
{
    if (!m_open)
        return false;
    // Cleared before the writer is called, so a failed close is not tried again by a later Close,
    // KeepPartial or Cancel.
    m_open = false;
    if (!Writer()->Close(0)) {
        Failed(Writer()->ErrorText());
        return false;
    }
    return true;
}

QString ExportSamples::KeepPartial()
{
    if (!m_open)
        return QString();
    m_open = false;
    const QString kept = Writer()->ClosePartial(0);
    // An empty path is the writer's sign of failure.
    if (kept.isEmpty())
        Failed(Writer()->ErrorText());
    return kept;
}

void ExportSamples::Cancel()
{
    if (!m_open)
        return;
    m_open = false;
    Writer()->Cancel();
}
