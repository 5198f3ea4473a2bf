/*
 * Turns samples into comma-separated rows on top of the base class's buffered writing. Open puts
 * the header text before the first row, and WriteSample builds a row from the signal list behind
 * the handle, calling ValueText only for signals marked changed. The other cells reuse the text
 * cached in their ExportSignal, so a producer must mark a signal whenever its value differs from
 * the last row.
 */
#include "viewer/shell/export/formats/ExImFileIntfCsv.h"

#include "viewer/shell/export/reading/ExImDataSignals.h"
#include "viewer/shell/export/formats/ExportFileSpec.h"
#include "viewer/shell/export/formats/ExportHeaderWriter.h"
#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/ExportSignalList.h"

#include <QVarLengthArray>

QString ExImFileIntfCsv::FileName() const
{
    return MakeFileName(QStringLiteral("%1/%2.csv"));
}

quint32 ExImFileIntfCsv::Open(bool write)
{
    const quint32 status = ExImFileIntf::Open(write);
    if (status != 0)
        return status;
    QByteArray text;
    ExportHeaderWriter header(Spec()->signalList.get(), &text);
    header.SetFlags(ExportHeaderWriter::Names | ExportHeaderWriter::Widths |
                    ExportHeaderWriter::RadixNames);
    header.Write();
    Put(text);
    return 0;
}

QByteArray ExImFileIntfCsv::ValueText(BigNumberText &numbers, const uchar *data, int width,
                                      int radix)
{
    QByteArray text;
    // A single bit reads the same in binary and hex, so radix 1 with width 1 takes the binary path
    // too.
    if (radix == 0 || (radix == 1 && width == 1)) {
        AppendBinary(text, data, width);
        return text;
    }
    if (radix == 1) {
        AppendHex(text, data, (width + 7) / 8);
        return text;
    }
    if (radix < 2 || radix > 4)
        return text;
    // Declared outside the if because data may point into it until the conversion below has run.
    // Width 12 needs 2 bytes.
    QVarLengthArray<uchar, 32> zero((width + 7) / 8);
    if (data == nullptr) {
        std::fill(zero.begin(), zero.end(), uchar(0));
        data = zero.constData();
    }
    const QString decimal = radix == 2   ? numbers.ToUnsignedText(data, quint32(width))
                            : radix == 3 ? numbers.ToTwosComplementText(data, quint32(width))
                                         : numbers.ToSignBitText(data, quint32(width));
    return decimal.isEmpty() ? QByteArrayLiteral("0") : decimal.toLatin1();
}

int ExImFileIntfCsv::WriteSample(const ExImData &data)
{
    const ExportSignalList *list = static_cast<const ExImDataSignals &>(data).Signals();
    PutNumber(m_sampleCounter);
    for (ExportSignal *s : list->Signals()) {
        Put(',');
        // The flag is cleared once the text is cached; the next row then converts this signal only
        // if it was marked again.
        if (s->Changed()) {
            s->SetLastText(ValueText(m_numbers, s->Data(), s->Width(), s->Radix()));
            s->SetChanged(false);
        }
        Put(s->LastText());
    }
    Put('\n');
    ++m_sampleCounter;
    MaybeFlush();
    return 0;
}
