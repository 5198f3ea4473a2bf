#include "insertion/base/RunSettingsChecks.h"

#include "devices/Fpga.h"
#include "devices/FpgaDb.h"
#include "devices/FpgaFamily.h"
#include "foundation/files/FolderEntry.h"
#include "foundation/messages/VelMsgBox.h"
#include "project/CfgDBLinkSettings.h"
#include "project/CfgDBRunInsertion.h"
#include "project/ProtectedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace RunSettingsChecks {

namespace {

const QString IpName = QStringLiteral("VELDRIX IP");

// The stems of the files and the design units the debug core and its IP write into the work and
// output folders, in lower case. "#" is a field of letters and digits (a depth, a transceiver
// type); a fixed stem also stands for its templates "<stem>_x" and "<stem>_es_x".
const char *const CoreStems[] = {
    // common HDL
    "cdc", "descrambler", "freq_meter", "gen_crc32", "ieeesupport_pkg", "resetsync", "timebase",
    "time_base_sync", "scrambler", "io_bidir", "ipir", "pipe_std", "resync_pipe", "startup_clock",
    "startup_clock_u", "i2c_slave", "i2c_slave_pro", "timing_constraints", "timing_exceptions",
    "timing_exceptions_a10", "timing_exceptions_c10", "timing_exceptions_s10", "user_clock_pll",
    "user_clock_u", "xcvr_rx_align",
    // transceivers
    "gt_intf_pkg", "gt_link", "gt_link_ctrl", "gt_link_wrapper", "gt_pkg", "gt_refclk", "gt_refclk_u",
    "gt_refclk_up", "gt_reset_ctrl", "gt_rx_align", "gt_rx_prbs_check", "gt_rx_reset_seq",
    "shared_pll_reset_ctrl", "gt_family_pkg_#", "gt_rx_tx_#", "gt_rx16_tx32_#", "shared_pll_#",
    // the core
    "vdr_and_or", "vdr_async_fifo_rst_ctrl", "vdr_capture_unit", "vdr_cfg_pkg", "vdr_comparator",
    "vdr_component_pkg", "vdr_data_mux", "vdr_freerun_clock", "vdr_frontend", "vdr_frontend_#",
    "vdr_gt_#", "vdr_gt_wrapper", "vdr_gt_wrapper_#", "vdr_ipir", "vdr_ipir_wrapper",
    "vdr_ipir_wrapper_xil", "vdr_link", "vdr_link_alt", "vdr_link_arbiter_161", "vdr_link_down",
    "vdr_link_error_gen", "vdr_link_up", "vdr_match_unit", "vdr_mem_ctrl", "vdr_mem_cu", "vdr_mem_cu_#",
    "vdr_mem_cu_#_wrapper", "vdr_mem_cu_#_wrapper_xil", "vdr_mem_cu_wrapper", "vdr_mem_out_mux",
    "vdr_mem_read", "vdr_mem_write", "vdr_mu_sequence", "vdr_mux161", "vdr_mux81", "vdr_pkg",
    "vdr_pkt_encoder", "vdr_pkt_encoder_64", "vdr_pointer_fifo", "vdr_pointer_fifo_#",
    "vdr_pointer_fifo_#_wrapper", "vdr_pointer_fifo_#_wrapper_xil", "vdr_pointer_fifo_wrapper",
    "vdr_refclk_div", "vdr_registers", "vdr_rx_decoder", "vdr_rx_msg_buffer", "vdr_rx_msg_ram",
    "vdr_rx_msg_ram_wrapper", "vdr_rx_msg_ram_wrapper_xil", "vdr_shift_reg", "vdr_shift_reg_rd",
    "vdr_shift_reg_split", "vdr_sync_reset", "vdr_top", "vdr_top_core", "vdr_trig_unit",
    "vdr_tx_buffer", "vdr_word_align", "vdr_wrapper", "vdr_#_rx_startup_fsm", "vdr_#_tx_startup_fsm",
    "vdr_xcvr_atxpll", "vdr_xcvr_fpll", "vdr_xcvr_rst", "vdr_xcvr_rx", "vdr_xcvr_startup_clock",
    "vdr_xcvr_startup_clock_#", "vdr_xcvr_top", "vdr_xcvr_top_#", "vdr_xcvr_tx",
};

const QRegularExpression &CoreStemPattern()
{
    static const QRegularExpression pattern = [] {
        QStringList alternatives;
        for (const char *stem : CoreStems) {
            QStringList pieces = QString::fromLatin1(stem).split(QLatin1Char('#'));
            for (QString &piece : pieces)
                piece = QRegularExpression::escape(piece);
            alternatives << pieces.join(QLatin1String("[a-z0-9]+"));
        }
        return QRegularExpression(QStringLiteral("\\A(?:%1)(?:_es)?(?:_x)?\\z").arg(alternatives.join(QLatin1Char('|'))));
    }();
    return pattern;
}

bool IsCoreStem(const QString &name)
{
    return CoreStemPattern().match(name.toLower()).hasMatch();
}

} // namespace

QString CoreFileNameTaken(const QString &name)
{
    return IsCoreStem(name) ? name.toLower() : QString();
}

quint32 CheckInstanceName(const CfgDBRunInsertion &run)
{
    const QString instance = run.IpInstanceName();
    if (instance.isEmpty()) {
        VelMsgBox::critical(nullptr, QStringLiteral("No Instance Name Specified."),
                            QStringLiteral("No %1 instance name defined.\n").arg(IpName)
                                + QStringLiteral("Please specify an instance name before generating an IP."),
                            QMessageBox::Ok, QMessageBox::NoButton);
        return NoInstanceName;
    }
    // The core's top is named after the instance by design ("vdr_top" is the default name); every
    // other name the instance makes must not be one the core writes, or one file or unit would
    // overwrite or stand in for the other.
    QString taken = instance.compare(QLatin1String("vdr_top"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                          : CoreFileNameTaken(instance);
    for (const char *suffix : {"_wrapper", "_pinout", "_timing"}) {
        if (taken.isEmpty())
            taken = CoreFileNameTaken(instance + QLatin1String(suffix));
    }
    if (taken.isEmpty())
        return 0;
    VelMsgBox::critical(nullptr, QStringLiteral("Instance Name Not Usable."),
                        QStringLiteral("The %1 instance name \"%2\" makes the file or design unit \"%3\", "
                                       "which the %1 writes itself.\n")
                                .arg(IpName, instance, taken)
                            + QStringLiteral("Please specify another instance name."),
                        QMessageBox::Ok, QMessageBox::NoButton);
    return InstanceNameTaken;
}

quint32 CheckDevice(const CfgDBLinkSettings &link, const LogFunction &log)
{
    const CfgDBFpga *fpga = link.Fpga();
    QString problem;
    if (!fpga->UnknownPart().isEmpty() && fpga->Part().isEmpty())
        problem = QStringLiteral("FPGA part \"%1\" of the project is not in the device database.").arg(fpga->UnknownPart());
    else if (fpga->Family().isEmpty())
        problem = QStringLiteral("No FPGA family is chosen.");
    else if (fpga->Part().isEmpty())
        problem = QStringLiteral("No FPGA part is chosen.");
    if (problem.isEmpty()) {
        const FpgaFamily *family = FpgaDb::Instance()->FindFamily(fpga->Family());
        if (!family)
            problem = QStringLiteral("FPGA family \"%1\" is not in the device database.").arg(fpga->Family());
        else if (!family->FindPart(fpga->Part(), false))
            problem = QStringLiteral("FPGA part \"%1\" is not a part of family \"%2\" in the device database.")
                          .arg(fpga->Part(), fpga->Family());
    }
    if (problem.isEmpty())
        return 0;
    log(problem + QStringLiteral("\nPlease choose the FPGA on the link configuration page before generating the %1.")
                      .arg(IpName),
        2, true);
    return FpgaNotFound;
}

quint32 CheckOutputFolder(int flow, const CfgDBRunInsertion &run, const LogFunction &log)
{
    if (flow != 1)
        return 0;
    const QString folder = run.OutputPath();
    if (folder.isEmpty()) {
        VelMsgBox::critical(nullptr, QStringLiteral("No Output Folder Specified."),
                            QStringLiteral("No output folder defined.\n")
                                + QStringLiteral("Please select an output folder before generating an IP."),
                            QMessageBox::Ok, QMessageBox::NoButton);
        return NoOutputFolder;
    }

    // The run may empty the folder: one that is or holds something the user keeps is never used,
    // whoever answers the questions below (a script or switched-off boxes answer Yes).
    const QString protectedReason = ProtectedOutputFolderReason(folder);
    if (!protectedReason.isEmpty()) {
        log(protectedReason
                + QStringLiteral("\nThe %1 generation never deletes the content of such a folder; "
                                 "please select another output folder.")
                      .arg(IpName),
            2, true);
        return OutputFolderNotEmpty;
    }

    QDir dir(folder);
    if (!dir.exists()) {
        // Making the folder loses nothing: Yes is the answer of a box nobody can see, as it is with
        // boxes switched off, so a script generates alike however it is run.
        const QMessageBox::StandardButton answer = VelMsgBox::question(
            nullptr, QStringLiteral("Output Folder Doesn't Exist."),
            QStringLiteral("Output folder \"%1\" doesn't exist.\n\n").arg(folder)
                + QStringLiteral("Press Yes to create the folder and continue.\n")
                + QStringLiteral("Press No to abort."),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return OutputFolderMissing;
        if (!QDir().mkpath(folder)) {
            VelMsgBox::critical(nullptr, QString(), QStringLiteral("Failed to create output folder."),
                                QMessageBox::Ok, QMessageBox::NoButton);
            return OutputFolderNotCreated;
        }
    }

    // Hidden and system entries (sockets, FIFOs, device files, broken links) are not listed: a
    // folder holding only such entries counts as empty, and they are never removed.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Drives | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (entries.isEmpty())
        return 0;
    const QMessageBox::StandardButton answer = VelMsgBox::question(
        nullptr, QStringLiteral("Output Folder Isn't Empty."),
        QStringLiteral("Output folder \"%1\" isn't empty.\n\n").arg(folder)
            + QStringLiteral("Press Yes to delete the folder content and continue.\n")
            + QStringLiteral("Press No to abort."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes) {
        log(QStringLiteral("The %1 generation can not continue without deleting existing files "
                           "from the output folder.")
                .arg(IpName),
            2, true);
        return OutputFolderNotEmpty;
    }
    bool allRemoved = true;
    for (const QFileInfo &entry : entries) {
        // A link is removed itself: the folder it points to is not the output folder's content.
        const bool removed = RemoveFolderEntry(entry);
        allRemoved = allRemoved && removed;
    }
    return allRemoved ? 0 : OutputFolderNotEmptied;
}

} // namespace RunSettingsChecks
