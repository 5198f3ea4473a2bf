#pragma once

#include "coregen/export/templates/IPMakeVendorSpecificTemplate.h"

#include <QString>
#include <QStringList>

#include <memory>

class WholeFileDevice;
class QTextStream;

// The Quartus integration files for the user, in the output folder: "sample.qsf", a settings
// fragment that sources the core's pin script and source list, and "<instance>_sources.tcl", the
// Quartus assignments of the exported files (the core's sources, the transceiver IP files, the
// partition of Quartus Pro or Standard and the timing constraints), below a variable vel_src_path
// that the user points at the output folder. Quartus Standard and Pro and the versions from 19.3 on
// differ in the IP kind, the partition and its hierarchy spelling; the installed version decides.
class IPMakeVendorSpecificTemplateAlt : public IPMakeVendorSpecificTemplate
{
public:
    static constexpr quint32 QsfFileFailed = 0x8003046d;

    IPMakeVendorSpecificTemplateAlt();
    ~IPMakeVendorSpecificTemplateAlt() override;

    // The sources that vdr_xcvr_top.vhd needs beside it (its package, the transceiver wrapper and
    // what that uses), packages first: the export delivers them and the source list names them.
    static QStringList TransceiverTopSources();

    // Writes sample.qsf, then the source list: 0, or QsfFileFailed when either cannot be created or
    // written; a failed source list leaves sample.qsf written, a failed file leaves an earlier file
    // of its name as it was.
    quint32 WriteFile() override;

protected:
    quint32 OpenSampleQsf();
    quint32 OpenSourcesTcl();
    quint32 WriteSampleQsf();
    quint32 WriteSourcesTcl();

private:
    // Ends a file: true when it was written whole and now stands under its name; else the file
    // and the system's reason are kept for WriteFailure.
    bool CloseFile(std::unique_ptr<WholeFileDevice> &file, std::unique_ptr<QTextStream> &stream);
    quint32 OpenFile(const QString &path, std::unique_ptr<WholeFileDevice> &file, std::unique_ptr<QTextStream> &stream);
    QString OutputPath() const;
    QString InstanceName() const;

    std::unique_ptr<WholeFileDevice> m_qsfFile;
    std::unique_ptr<QTextStream> m_qsf;
    std::unique_ptr<WholeFileDevice> m_sourcesFile;
    std::unique_ptr<QTextStream> m_sources;
};
