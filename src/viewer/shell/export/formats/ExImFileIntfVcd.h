#pragma once

#include "viewer/shell/export/formats/ExImFileIntf.h"

#include <QVector>

// Value Change Dump: a header with one variable per signal, the initial values, then a time line
// and the changed values at each written sample. Time is counted in samples.
class ExImFileIntfVcd : public ExImFileIntf
{
public:
    quint32 Open(bool write) override;
    bool Close(const quint64 &lastSample) override;
    QString FileName() const override;
    int WriteSample(const ExImData &data) override;

    // Signal index as base-26 letters: 0 a, 25 z, 26 ba, 676 baa.
    static QByteArray Identifier(int index);
    // The name with every white-space character replaced by "_" (a VCD name is one word).
    static QByteArray VariableName(const QString &name);

    // The line that gives signal index (of the open file) the value data (null: unknown), and its
    // length: for a producer that lays out the lines of several samples before they are written.
    // These read only what Open set up: several threads may lay out lines while one writes.
    int ValueLineLength(int index, const uchar *data) const
    {
        const int width = m_widths.at(index);
        return (width == 1 ? 2 : (data != nullptr ? width : 1) + 3) + m_ids.at(index).size();
    }
    void FormatValueLine(char *out, int index, const uchar *data) const;
    // The bytes of a value of signal index that FormatValueLine reads.
    int ValueBytes(int index) const { return (m_widths.at(index) + 7) / 8; }
    // The time line of a sample at out ("#time\n"); returns its length (at most MaxTimeLine).
    static int FormatTimeLine(char *out, quint64 time);
    static constexpr size_t MaxTimeLine = 22;
    // Writes laid-out time and value lines whose last time line is lastTime, then counts the
    // samples up to it written.
    void WriteTimeSteps(const char *text, size_t size, quint64 lastTime);

private:
    void PutValue(int index, const uchar *data);

    QVector<QByteArray> m_ids;
    QVector<int> m_widths;
    bool m_initialPending = true;
};
