/*
 * Converts between a list of probes and a comma-separated text file. Reading goes from Import
 * through Read and AddLine to ParseLine, which leaves its probe in m_probe for AddLine to append
 * and add to the running totals. Read then compares the total width with the one the caller
 * expects. Export builds the whole text in memory before Write saves it.
 */
#include "ui/coreinsertion/remap/ProbeListFile.h"

#include "foundation/files/WholeFile.h"
#include "foundation/messages/VelMsgBox.h"

#include <QFile>
#include <QFileDialog>
#include <QObject>
#include <QTextStream>

namespace {

void Critical(const QString &title, const QString &text)
{
    VelMsgBox::critical(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

} // namespace

qint32 ProbeListFile::ParseLine(const QString &line)
{
    // A line needs exactly one comma, so a name cannot contain one. "data,8" gives two parts;
    // "a,b,4" gives three and is reported as having 2 separators; an empty line gives one part and
    // is rejected too.
    const QStringList parts = line.split(QLatin1Char(','));
    if (parts.size() != 2) {
        Critical(QObject::tr("File Format Error"),
                 QObject::tr("Line %1 contains %2 separators").arg(m_lines).arg(parts.size() - 1) +
                     QObject::tr(" which is different from the expected %1 separators.").arg(1));
        return -1;
    }
    bool ok = false;
    // Fails for an empty field, for trailing letters as in "8x" and for a number beyond 32 bits.
    const qint32 width = parts[1].toInt(&ok, 10);
    if (!ok) {
        Critical(QObject::tr("File Format Error"),
                 QObject::tr("Line %1 does not contain an integer value for the probe width.").arg(m_lines) +
                     QObject::tr("\nString found : %1").arg(parts[1]));
        return -1;
    }
    // Assigned only after both checks, so a bad line leaves the previous probe in m_probe.
    m_probe = Net(parts[0], width);
    return 0;
}

qint32 ProbeListFile::AddLine(const QString &line, QList<Net> *probes)
{
    const qint32 result = ParseLine(line);
    if (result != 0)
        return result;
    if (probes)
        probes->append(m_probe);
    ++m_lines;
    m_totalWidth += m_probe.Width();
    return 0;
}

qint32 ProbeListFile::Write(const QString &fileName, const QList<Net> &probes)
{
    QByteArray bytes;
    {
        // The inner scope matters: the stream buffers its text, and its destructor flushes it into
        // bytes before they are saved.
        QTextStream out(&bytes, QIODevice::WriteOnly);
        out.setCodec("UTF-8");
        for (const Net &probe : probes)
            out << probe.Name() << ',' << probe.Width() << '\n';
    }
    // An earlier file of that name stays until the new one is written and synced whole.
    QString why;
    if (!WholeFile::Save(fileName, bytes, &why)) {
        Critical(QObject::tr("Failed to create file"), QObject::tr("Failed to create file %1: %2.").arg(fileName, why));
        return -1;
    }
    return 0;
}

qint32 ProbeListFile::Export(const QList<Net> &probes)
{
    const QString fileName = QFileDialog::getSaveFileName(nullptr, QObject::tr("Select Export File"), QString(), QString());
    // A cancelled file dialog counts as success, here and in Import, where the caller's list is
    // then left untouched.
    return fileName.isEmpty() ? 0 : Write(fileName, probes);
}

qint32 ProbeListFile::Read(const QString &fileName, const qint32 *expectedWidth, QList<Net> *probes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Critical(QObject::tr("Failed to open file"), QObject::tr("Failed to open file %1.").arg(fileName));
        return -1;
    }
    // The counters start over so that one object can read several files. With a null list the file
    // is still parsed and its widths are checked.
    m_lines = 0;
    m_totalWidth = 0;
    if (probes)
        probes->clear();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    qint32 result = 0;
    QString line;
    while (in.readLineInto(&line)) {
        result = AddLine(line, probes);
        if (result != 0)
            break;
    }
    file.close();
    const qint32 expected = expectedWidth ? *expectedWidth : 0;
    // Compares the sum of widths, not the number of lines: "clk,1" and "data,8" make 9. A null
    // expectedWidth stands for 0 and does not switch the check off. The check also runs after a
    // bad line, on the widths summed so far.
    if (m_totalWidth != expected) {
        Critical(QObject::tr("Number of Probe Error"),
                 QObject::tr("File %1 contains %2 probes.").arg(fileName).arg(m_totalWidth) +
                     QObject::tr("\nThis doesn't match the expected %1 probes.").arg(expected));
        return -1;
    }
    // Still -1 when a bad line ended the loop but the widths before it happened to match.
    return result;
}

qint32 ProbeListFile::Import(const qint32 *expectedWidth, QList<Net> *probes)
{
    const QString fileName = QFileDialog::getOpenFileName(nullptr, QObject::tr("Select Import File"), QString(), QString());
    return fileName.isEmpty() ? 0 : Read(fileName, expectedWidth, probes);
}
