/*
 * Writes two Tcl texts into the run's output folder, one after the other: WriteFile opens, fills
 * and closes sample.qsf, and starts on the source list only once that has succeeded. Each file is
 * a device with a text stream over it, both held in members between open and close, so the two
 * Write methods need a successful open before them. OpenFile and CloseFile record the reason of a
 * failure, which WriteFile clears at its start. The installed Quartus version and the project's
 * link settings decide which assignments the source list contains.
 */
#include "coregen/export/templates/IPMakeVendorSpecificTemplateAlt.h"

#include "foundation/files/WholeFileDevice.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/QuartusVersion.h"
#include "project/CfgDB.h"
#include "project/CfgDBDownstream.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRefClock.h"
#include "project/CfgDBRunInsertion.h"

#include <QTextStream>

namespace {

// Each line starts with a hash, so Tcl reads the banner as comments in both files.
const char *const Banner = "# ###########################################\n"
                           "#              VELDRIX IP\n"
                           "# ###########################################\n";

// A folder shown in a comment line: on that line only (a line break or a backslash before the line
// end would make the next line part of the comment or a command).
QString CommentText(QString text)
{
    // Backslashes are doubled first; done later, this would also double the ones that the next two
    // replacements insert. A folder C:\new is shown as C:\\new, while a real line break becomes a
    // single backslash and an n.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}

} // namespace

IPMakeVendorSpecificTemplateAlt::IPMakeVendorSpecificTemplateAlt() = default;

IPMakeVendorSpecificTemplateAlt::~IPMakeVendorSpecificTemplateAlt() = default;

QStringList IPMakeVendorSpecificTemplateAlt::TransceiverTopSources()
{
    return {QStringLiteral("gt_pkg.vhd"), QStringLiteral("gt_intf_pkg.vhd"), QStringLiteral("resync_pipe.vhd"),
            QStringLiteral("xcvr_rx_align.vhd"), QStringLiteral("gt_link_wrapper.vhd")};
}

// Project() is null until SetConfiguration is called and is dereferenced here unchecked, so a
// project must be set before WriteFile.
QString IPMakeVendorSpecificTemplateAlt::OutputPath() const
{
    return Project()->CoreInsertion()->RunInsertion()->OutputPath();
}

QString IPMakeVendorSpecificTemplateAlt::InstanceName() const
{
    return Project()->CoreInsertion()->RunInsertion()->IpInstanceName();
}

// On success both pointers are set and the caller may write through the stream; on failure both
// are null and the message is stored.
quint32 IPMakeVendorSpecificTemplateAlt::OpenFile(const QString &path, std::unique_ptr<WholeFileDevice> &file,
                                                  std::unique_ptr<QTextStream> &stream)
{
    // The old stream goes before its device, because a QTextStream flushes to the device when it
    // is destroyed.
    stream.reset();
    file = std::make_unique<WholeFileDevice>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Text)) {
        // The reason is read from the device, so this must come before the reset.
        m_writeFailure = QStringLiteral("Cannot write %1: %2.").arg(path, file->errorString());
        file.reset();
        return QsfFileFailed;
    }
    stream = std::make_unique<QTextStream>(file.get());
    // A fixed codec keeps the bytes independent of the system's locale.
    stream->setCodec("UTF-8");
    return 0;
}

// A file that is not open counts as success, so this may be called after a failed open or a second
// time.
bool IPMakeVendorSpecificTemplateAlt::CloseFile(std::unique_ptr<WholeFileDevice> &file, std::unique_ptr<QTextStream> &stream)
{
    if (!file)
        return true;
    // The stream buffers its text; what is still held there must reach the device before Commit.
    if (stream)
        stream->flush();
    stream.reset();
    const bool written = file->Commit();
    if (!written)
        m_writeFailure = QStringLiteral("Cannot write %1: %2.").arg(file->FileName(), file->errorString());
    // Released only now, since the message above still needs the device. Both pointers are null
    // afterwards, whatever the result.
    file.reset();
    return written;
}

quint32 IPMakeVendorSpecificTemplateAlt::OpenSampleQsf()
{
    return OpenFile(QStringLiteral("%1/%2").arg(OutputPath(), QStringLiteral("sample.qsf")), m_qsfFile, m_qsf);
}

quint32 IPMakeVendorSpecificTemplateAlt::OpenSourcesTcl()
{
    return OpenFile(QStringLiteral("%1/%2_sources.tcl").arg(OutputPath(), InstanceName()), m_sourcesFile, m_sources);
}

// Needs m_qsf from OpenSampleQsf. The returned 0 says nothing about the disk: a failed write is
// reported by CloseFile.
quint32 IPMakeVendorSpecificTemplateAlt::WriteSampleQsf()
{
    QTextStream &out = *m_qsf;
    // The folder stays a placeholder for the user to replace; only the instance name is filled in.
    const QString prefix = QStringLiteral("<relative_path>/%1").arg(InstanceName());
    out << Banner << '\n';
    out << "source " << QStringLiteral("%1_pinout.tcl").arg(prefix) << '\n';
    out << "source " << QStringLiteral("%1_sources.tcl").arg(prefix) << '\n';
    return 0;
}

quint32 IPMakeVendorSpecificTemplateAlt::WriteSourcesTcl()
{
    QTextStream &out = *m_sources;
    QString version;
    // Edition, major and minor number are all derived from this one version text.
    QuartusVersion(version, false);
    const bool pro = IsQuartusPro(version);
    const uint major = VersionMajor(version);
    const uint minor = VersionMinor(version);
    // The minor number counts only for major 19: 19.2 gives false, 19.3 true, and 20.0 true
    // through the first test.
    const bool dotted = major > 19 || (major == 19 && minor >= 3);
    const CfgDBLinkSettings *link = Project()->CoreInsertion()->LinkSettings();
    const bool transceiver = link->Downstream()->LinkType() == 1;
    const int pll = link->RefClock()->AltPllType();
    const QString kind = QuartusIpExtension();
    const QString partition = QuartusPartitionExtension();

    out << Banner;
    out << "# \n";
    out << "# Output folder is : " << CommentText(OutputPath()) << '\n';
    out << "# \n";
    out << "# Please change the assignment to variable vel_src_path as follows :\n";
    out << "# \n";
    out << "#    1. Variable vel_src_path must point to the folder containing this file.\n";
    out << "#    2. The path MUST BE RELATIVE to the Quartus working folder.\n";
    out << "#    3. An absolute path will fail!\n";
    out << "# \n";
    out << "set vel_src_path <insert_relative_path_here>\n";
    // The name is quoted once here; later lines take it from $vel_ip_name.
    out << QStringLiteral("set vel_ip_name %1").arg(TclQuote(InstanceName())) << '\n';
    out << '\n';
    if (pro) {
        out << "# \n";
        out << "# QDB partition definition\n";
        out << "# \n";
        out << "# Please change the partition name in function of \n";
        out << "# your HDL flow and design hierarchy.\n";
        out << "# \n";
        out << "# When IP is inserted at design top level\n";
        // Four backslashes in the literal are two in the file, so before 19.3 the hint reads
        // \\blk_vdr:u_core with a colon, and from 19.3 on blk_vdr.u_core with a dot.
        out << (dotted ? "#    VHDL default    : \"blk_vdr.u_core|u_veldrix_top\"\n"
                       : "#    VHDL default    : \"\\\\blk_vdr:u_core|u_veldrix_top\"\n");
        out << "#    VERILOG default : \"u_core|u_veldrix_top\"\n";
        out << "# \n";
        out << "# When IP is not inserted at design top level\n";
        out << (dotted ? "#    VHDL default    : \"<your_design_hierarchy>|blk_vdr.u_core|u_veldrix_top\"\n"
                       : "#    VHDL default    : \"<your_design_hierarchy>|\\\\blk_vdr:u_core|u_veldrix_top\"\n");
        out << "#    VERILOG default : \"<your_design_hierarchy>|u_core|u_veldrix_top\"\n";
        out << "# \n";
        out << '\n';
        // The three assignments below all use this variable, so the user fills in the partition in
        // one place.
        out << "set qdb_partition_name <ip_partition_name_and_hierarchy>\n";
        out << '\n';
        out << "set_instance_assignment -name PARTITION vdr_top -to $qdb_partition_name\n";
        out << "set_instance_assignment -name PARTITION_COLOUR 4294923520 -to $qdb_partition_name\n";
        out << "set_instance_assignment -name QDB_FILE_PARTITION $vel_src_path/vdr_top.qdb -to $qdb_partition_name\n";
        out << '\n';
    }
    out << "set_global_assignment -name VHDL_FILE $vel_src_path/vdr_sync_reset.vhd\n";
    out << "set_global_assignment -name VHDL_FILE $vel_src_path/vdr_xcvr_startup_clock.vhd\n";
    out << "set_global_assignment -name VHDL_FILE $vel_src_path/vdr_xcvr_top.vhd\n";
    for (const QString &name : TransceiverTopSources())
        out << "set_global_assignment -name VHDL_FILE $vel_src_path/" << name << '\n';
    // The backslash ends the Tcl variable name: without it Tcl would look up
    // vel_ip_name_wrapper_pkg. Tcl turns the escaped underscore into a plain one, so core0 gives
    // core0_wrapper_pkg.vhd.
    out << "set_global_assignment -name VHDL_FILE $vel_src_path/$vel_ip_name\\_wrapper_pkg.vhd\n";
    out << "set_global_assignment -name VHDL_FILE $vel_src_path/$vel_ip_name\\_wrapper.vhd\n";
    // Pro lists the top as VHDL beside its partition assignment; the other edition gets vdr_top
    // through the partition file near the end.
    if (pro)
        out << "set_global_assignment -name VHDL_FILE $vel_src_path/vdr_top.vhd\n";
    out << '\n';
    // The extension serves twice, in upper case for the assignment and as given for the file: qip
    // would give QIP_FILE and vdr_refclk_div.qip.
    auto ipFile = [&](const QString &name, const QString &extension) {
        out << QStringLiteral("set_global_assignment -name %1_FILE $vel_src_path/%2.%3")
                   .arg(extension.toUpper(), name, extension)
            << '\n';
    };
    if (transceiver)
        ipFile(QStringLiteral("vdr_xcvr_rx"), kind);
    ipFile(QStringLiteral("vdr_refclk_div"), kind);
    ipFile(QStringLiteral("vdr_xcvr_tx"), kind);
    ipFile(QStringLiteral("vdr_xcvr_rst"), kind);
    // Type 0 lists the fpll file and type 1 the atxpll file; any other value lists no PLL.
    if (pll == 0)
        ipFile(QStringLiteral("vdr_xcvr_fpll"), kind);
    else if (pll == 1)
        ipFile(QStringLiteral("vdr_xcvr_atxpll"), kind);
    if (!pro) {
        out << '\n';
        ipFile(QStringLiteral("vdr_top"), partition);
    }
    out << '\n';
    out << "set_global_assignment -name SDC_FILE $vel_src_path/$vel_ip_name\\_timing.sdc\n";
    return 0;
}

quint32 IPMakeVendorSpecificTemplateAlt::WriteFile()
{
    m_writeFailure.clear();
    quint32 status = OpenSampleQsf();
    if (status != 0) {
        CloseFile(m_qsfFile, m_qsf);
        CloseFile(m_sourcesFile, m_sources);
        return status;
    }
    WriteSampleQsf();
    // The file takes its final name only in CloseFile, so a failure here ends the run before the
    // source list is begun.
    if (!CloseFile(m_qsfFile, m_qsf))
        return QsfFileFailed;
    status = OpenSourcesTcl();
    if (status != 0) {
        CloseFile(m_sourcesFile, m_sources);
        return status;
    }
    WriteSourcesTcl();
    return CloseFile(m_sourcesFile, m_sources) ? 0 : QsfFileFailed;
}
