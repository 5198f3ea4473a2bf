/*
 * Keeps the export settings and turns them into a description and a matching writer. PrepareSpec
 * copies the settings into m_spec, and CreateWriter, which reads the format from there, has to
 * come after it. Samples then pass straight through to the writer. The file name is also worked
 * out by a writer, so it can be asked for before an export has begun.
 */
#include "viewer/shell/export/Export.h"

#include "foundation/files/WritableFolder.h"

#include "viewer/shell/export/formats/ExImFileIntfCsv.h"
#include "viewer/shell/export/formats/ExImFileIntfRawBin.h"
#include "viewer/shell/export/formats/ExImFileIntfVcd.h"
#include "viewer/shell/export/reading/ExportSignalList.h"

#include <QDir>
#include <QFileInfo>

Export::Export(QObject *parent) : QObject(parent)
{
    m_spec.Clear();
}

// m_writer is declared after m_spec and is therefore destroyed first, while the description it was
// given still exists.
Export::~Export() = default;

void Export::Reset()
{
    // The time stamp choice, the description and any existing writer are not touched here.
    m_outputFolder.clear();
    m_fileName = QStringLiteral("export");
    m_fileFormat = 1;
    m_radix = 1;
}

int Export::WriteSample(const ExImData &data)
{
    // Without a writer the sample is dropped and 0 is returned.
    return m_writer ? m_writer->WriteSample(data) : 0;
}

ExImFileIntf *Export::MakeWriter(int fileFormat)
{
    // The caller owns the returned writer.
    switch (fileFormat) {
    case 0: return new ExImFileIntfRawBin;
    case 1:
    case 2: return new ExImFileIntfCsv;
    case 3: return new ExImFileIntfVcd;
    default: return nullptr;
    }
}

QString Export::TargetFile() const
{
    if (m_writer)
        return m_writer->FileName();
    // With no writer yet, a temporary one is asked for the name. The local description is declared
    // before it and so outlives it, and m_spec stays unchanged.
    ExportFileSpec spec;
    spec.fileFormat = m_fileFormat;
    spec.outputFolder = m_outputFolder;
    spec.fileName = m_fileName;
    const std::unique_ptr<ExImFileIntf> writer(MakeWriter(m_fileFormat));
    if (!writer)
        return QString();
    writer->SetData(&spec);
    writer->SetTimeStamp(m_timeStampSuffix);
    return writer->FileName();
}

QString Export::WithKeptFileNote(const QString &reason) const
{
    const QString path = TargetFile();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return reason;
    const QString note = tr("The file %1 that is there is an older one, left as it was: it does not hold this export.")
                             .arg(QDir::toNativeSeparators(path));
    return reason.isEmpty() ? note : reason + QLatin1Char('\n') + note;
}

QString Export::MakeOutputFolder() const
{
    QString why;
    if (WritableFolder::Make(m_outputFolder, &why))
        return QString();
    return QStringLiteral("Cannot make the folder %1: %2.").arg(QDir::toNativeSeparators(m_outputFolder), why);
}

void Export::PrepareSpec()
{
    m_spec.Clear();
    m_spec.fileFormat = m_fileFormat;
    m_spec.outputFolder = m_outputFolder;
    m_spec.fileName = m_fileName;
}

bool Export::CreateWriter()
{
    if (m_writer)
        return true;
    m_writer.reset(MakeWriter(m_spec.fileFormat));
    if (!m_writer)
        return false;
    m_writer->SetData(&m_spec);
    m_writer->SetTimeStamp(m_timeStampSuffix);
    return true;
}
