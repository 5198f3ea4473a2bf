/*
 * Builds the comment-like lines that precede exported values, one column per signal in list order.
 * Write appends the lines chosen by the flags to the caller's byte array without clearing it, and
 * the list and array must outlive the writer, which keeps only pointers.
 */
#include "viewer/shell/export/formats/ExportHeaderWriter.h"

#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/ExportSignalList.h"

QByteArray ExportHeaderWriter::CsvField(const QString &name)
{
    QByteArray text = name.toUtf8();
    if (text.contains(',') || text.contains('"') || text.contains('\n') || text.contains('\r')) {
        // Inner quotes are doubled before the outer ones are added, or those would be doubled too:
        // a"b becomes "a""b".
        text.replace("\"", "\"\"");
        text = '"' + text + '"';
    }
    return text;
}

QByteArray ExportHeaderWriter::RadixName(int radix)
{
    switch (radix) {
    case 0: return QByteArrayLiteral("bin");
    case 1: return QByteArrayLiteral("hex");
    case 2: return QByteArrayLiteral("uint");
    default: return QByteArray();
    }
}

void ExportHeaderWriter::Write()
{
    const QVector<ExportSignal *> &list = m_list->Signals();
    if (m_flags & Names) {
        m_out->append("# Sample Nr");
        for (const ExportSignal *s : list)
            m_out->append(',').append(CsvField(s->Name()));
        m_out->append('\n');
    }
    if (m_flags & Widths) {
        m_out->append("# -");
        for (const ExportSignal *s : list)
            m_out->append(',').append(QByteArray::number(s->Width()));
        m_out->append('\n');
    }
    if (m_flags & ByteOffsets) {
        m_out->append("# -");
        // Offsets count from the start of one sample's record. Widths 1, 12 and 8 take 1, 2 and 1
        // bytes, giving 0, 1 and 3.
        int offset = 0;
        for (const ExportSignal *s : list) {
            m_out->append(',').append(QByteArray::number(offset));
            offset += s->ByteCount();
        }
        m_out->append('\n');
    }
    if (m_flags & RadixNames) {
        m_out->append("# -");
        for (const ExportSignal *s : list)
            m_out->append(',').append(RadixName(s->Radix()));
        m_out->append('\n');
    }
    // The closing empty line is written whatever the flags are.
    m_out->append('\n');
}
