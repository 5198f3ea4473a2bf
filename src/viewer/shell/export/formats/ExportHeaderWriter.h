#pragma once

#include <QByteArray>

class ExportSignalList;

// The text header of the CSV and raw formats: names, widths, byte offsets and radix names, each
// line chosen by a flag, then an empty line.
class ExportHeaderWriter
{
public:
    enum Flag { Names = 1, Widths = 2, ByteOffsets = 4, RadixNames = 8 };

    ExportHeaderWriter(const ExportSignalList *list, QByteArray *out) : m_list(list), m_out(out) {}
    void SetFlags(int flags) { m_flags = flags; }
    void Write();

    // The name as a CSV field: quoted (quotes doubled) when it holds a comma, quote or line break.
    static QByteArray CsvField(const QString &name);
    static QByteArray RadixName(int radix);

private:
    const ExportSignalList *m_list;
    QByteArray *m_out;
    int m_flags = 0;
};
