#pragma once

#include "viewer/shell/export/formats/ExportFileSpec.h"

#include <QObject>
#include <QString>

#include <memory>

class ExImData;
class ExImFileIntf;

// The export settings shared by the producers, the description handed to the writer, and the
// writer made for the chosen file format.
class Export : public QObject
{
    Q_OBJECT

public:
    explicit Export(QObject *parent = nullptr);
    ~Export() override;

    virtual void Reset();
    virtual int WriteSample(const ExImData &data);

    void SetOutputFolder(const QString &folder) { m_outputFolder = folder; }
    void SetFileName(const QString &name) { m_fileName = name; }
    void SetFileFormat(const int &format) { m_fileFormat = format; }
    void SetRadix(const int &radix) { m_radix = radix; }
    void SetTimeStampSuffix(bool on) { m_timeStampSuffix = on; }

    QString OutputFolder() const { return m_outputFolder; }
    QString FileName() const { return m_fileName; }
    int FileFormat() const { return m_fileFormat; }
    int Radix() const { return m_radix; }
    ExImFileIntf *Writer() const { return m_writer.get(); }

    // The writer of a file format (0 raw, 1 and 2 CSV, 3 VCD); null for any other code.
    static ExImFileIntf *MakeWriter(int fileFormat);
    // Why the last export failed or was refused; empty while nothing failed.
    QString ErrorText() const { return m_errorText; }
    // The reason of a failure, followed (on a line of its own) by a note when a file of the
    // export's name is there: that file is an older one, left as it was.
    QString WithKeptFileNote(const QString &reason) const;
    // Makes the output folder, with the folders above it, when it is not there yet. Why it cannot
    // be made, or an empty text.
    QString MakeOutputFolder() const;

protected:
    // Clears the description and copies the settings into it.
    void PrepareSpec();
    // Creates the writer of the description's format when there is none. False for a format
    // without a writer.
    bool CreateWriter();

    ExportFileSpec m_spec;
    QString m_errorText;

private:
    // The file the export writes with these settings (of a raw export, its data file); empty for
    // a format without a writer.
    QString TargetFile() const;

    std::unique_ptr<ExImFileIntf> m_writer;
    QString m_outputFolder;
    QString m_fileName = QStringLiteral("export");
    int m_fileFormat = 1;
    int m_radix = 1;
    bool m_timeStampSuffix = false;
};
