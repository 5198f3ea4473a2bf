#pragma once

#include "project/Net.h"

#include <QList>
#include <QString>

// The probe list file: one line per probe, its name, a comma and its width in decimal; no header.
// Every problem is shown in a critical box; results are 0 or -1.
class ProbeListFile
{
public:
    ProbeListFile() = default;

    // Parses one line into the current probe.
    qint32 ParseLine(const QString &line);
    // Parses the line and, when it is good, appends its probe and counts it.
    qint32 AddLine(const QString &line, QList<Net> *probes);
    qint32 Write(const QString &fileName, const QList<Net> &probes);
    qint32 Export(const QList<Net> &probes);
    // Reads the file's probes (those before a bad line stay in the list) and checks that their
    // widths add up to the expected width.
    qint32 Read(const QString &fileName, const qint32 *expectedWidth, QList<Net> *probes);
    qint32 Import(const qint32 *expectedWidth, QList<Net> *probes);

    qint32 LineCount() const { return m_lines; }
    qint32 TotalWidth() const { return m_totalWidth; }

private:
    qint32 m_lines = 0;
    qint32 m_totalWidth = 0;
    Net m_probe;
};
