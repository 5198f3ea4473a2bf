/*
 * Writes a value change dump in which a signal's position in the list selects its identifier and
 * width. Open writes the declarations and caches both in m_ids and m_widths, so the list must keep
 * its order until Close. The first WriteSample writes all values, later ones only the changed
 * signals, and m_sampleCounter supplies the time. Lines laid out elsewhere with FormatTimeLine and
 * FormatValueLine enter through WriteTimeSteps, which moves the same counter on.
 */
#include "viewer/shell/export/formats/ExImFileIntfVcd.h"

#include "viewer/shell/export/reading/ExImDataSignals.h"
#include "viewer/shell/export/formats/ExportFileSpec.h"
#include "viewer/shell/export/reading/ExportSignal.h"
#include "viewer/shell/export/reading/ExportSignalList.h"

#include <QDateTime>

#include <cstring>

QString ExImFileIntfVcd::FileName() const
{
    return MakeFileName(QStringLiteral("%1/%2.%3"), QStringLiteral("vcd"));
}

// Takes the base-26 digits from the lowest up, prepending each: 27 gives b, then b in front, so
// "bb". The do loop lets index 0 still yield "a".
QByteArray ExImFileIntfVcd::Identifier(int index)
{
    QByteArray id;
    do {
        id.prepend(char('a' + index % 26));
        index /= 26;
    } while (index != 0);
    return id;
}

QByteArray ExImFileIntfVcd::VariableName(const QString &name)
{
    QString text = name;
    for (QChar &c : text) {
        if (c.isSpace())
            c = QLatin1Char('_');
    }
    // An empty name would leave the $var line one word short, so it becomes "_".
    return text.isEmpty() ? QByteArrayLiteral("_") : text.toUtf8();
}

quint32 ExImFileIntfVcd::Open(bool write)
{
    m_initialPending = true;
    const quint32 status = ExImFileIntf::Open(write);
    if (status != 0)
        return status;
    const QDateTime now = QDateTime::currentDateTime();
    Put("$date ");
    Put(now.toString(QStringLiteral("yyyy/M/d HH:mm:ss")).toLatin1());
    Put(" $end\n$version VELDRIX Dashboard $end\n$timescale 1ns $end\n$scope module DUT $end\n");
    m_ids.clear();
    m_widths.clear();
    const ExportSignalList *list = Spec()->signalList.get();
    for (int i = 0; i < list->Size(); ++i) {
        const ExportSignal *s = list->At(i);
        m_ids.append(Identifier(i));
        m_widths.append(s->Width());
        Put("$var wire ");
        PutNumber(quint64(s->Width()));
        Put(' ');
        Put(m_ids.last());
        Put(' ');
        Put(VariableName(s->Name()));
        Put(" $end\n");
        // Flushing inside the loop keeps a long signal list from growing the buffer.
        MaybeFlush();
    }
    Put("$upscope $end\n$enddefinitions $end\n\n");
    return 0;
}

// Must fill exactly the bytes ValueLineLength counts, since callers reserve that much and no
// terminator is added. Width 8 with identifier "ba" takes 1 + 8 + 1 + 2 + 1 = 13 bytes; a null
// value gives "bx ba" and a line feed, 6 bytes.
void ExImFileIntfVcd::FormatValueLine(char *out, int index, const uchar *data) const
{
    const int width = m_widths.at(index);
    if (width == 1) {
        *out++ = data == nullptr ? 'x' : ((data[0] & 1) ? '1' : '0');
    } else {
        *out++ = 'b';
        if (data == nullptr) {
            *out++ = 'x';
        } else {
            WriteBinary(out, data, width);
            out += width;
        }
        *out++ = ' ';
    }
    const QByteArray &id = m_ids.at(index);
    std::memcpy(out, id.constData(), size_t(id.size()));
    out[id.size()] = '\n';
}

void ExImFileIntfVcd::PutValue(int index, const uchar *data)
{
    FormatValueLine(Reserve(ValueLineLength(index, data)), index, data);
}

// The longest line is "#", 20 digits and the line feed, which is the 22 of MaxTimeLine. No
// terminating zero is written.
int ExImFileIntfVcd::FormatTimeLine(char *out, quint64 time)
{
    out[0] = '#';
    const int digits = FormatNumber(out + 1, time);
    out[digits + 1] = '\n';
    return digits + 2;
}

// Empty text leaves the counter alone, so Close can still write a time line for a quiet end.
// m_initialPending is not touched either: the $dumpvars block comes from WriteSample.
void ExImFileIntfVcd::WriteTimeSteps(const char *text, size_t size, quint64 lastTime)
{
    if (size == 0)
        return;
    WriteText(text, size);
    m_sampleCounter = lastTime + 1;
}

int ExImFileIntfVcd::WriteSample(const ExImData &data)
{
    const ExportSignalList *list = static_cast<const ExImDataSignals &>(data).Signals();
    const QVector<ExportSignal *> &all = list->Signals();
    if (m_initialPending) {
        Put("$dumpvars\n");
        for (int i = 0; i < all.size(); ++i) {
            ExportSignal *s = all.at(i);
            PutValue(i, s->Data());
            s->SetChanged(false);
        }
        Put("$end\n\n");
        m_initialPending = false;
    } else {
        // The time line waits for the first changed signal, so a sample without changes adds no
        // text but is still counted below.
        bool timeWritten = false;
        auto write = [&](int i) {
            ExportSignal *s = all.at(i);
            // The flag is tested even for hinted indexes, because the hint names signals that may
            // have changed, not ones that did.
            if (!s->Changed())
                return;
            if (!timeWritten) {
                Put('#');
                PutNumber(m_sampleCounter);
                Put('\n');
                timeWritten = true;
            }
            PutValue(i, s->Data());
            s->SetChanged(false);
        };
        const std::vector<int> *hint = static_cast<const ExImDataSignals &>(data).ChangedIndexes();
        if (hint != nullptr) {
            for (int i : *hint)
                write(i);
        } else {
            for (int i = 0; i < all.size(); ++i)
                write(i);
        }
    }
    ++m_sampleCounter;
    MaybeFlush();
    return 0;
}

bool ExImFileIntfVcd::Close(const quint64 &lastSample)
{
    // The counter is one past the last counted sample. With samples up to 9 counted it is 10: a
    // lastSample of 15 adds "#15", while 9 adds nothing.
    if (IsOpen() && lastSample >= m_sampleCounter) {
        Put('#');
        PutNumber(lastSample);
        Put('\n');
    }
    return ExImFileIntf::Close(lastSample);
}
