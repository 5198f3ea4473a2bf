/*
 * Creates the vio_err_gen core in the open Vivado project, sets its probe counts and widths, and
 * reads the output count back to confirm that the settings took effect. The project must already
 * exist, since the commands act on the current one.
 */
#include "insertion/vivado/generation/IPGenVioXil.h"

#include "insertion/vivado/VivadoIpCatalog.h"
#include "vendortool/shell/ShellIntf.h"

quint32 IPGenVioXil::Generate()
{
    const QString module = QStringLiteral("vio_err_gen");
    QString reply;
    quint32 code = quint32(m_shell->SendCommand(VivadoIpCatalog::CreateIpCommand(QStringLiteral("vio"), module),
                                                &reply, nullptr, false));
    // The reply is judged before the code, so an answer that does not name the core's file gives
    // VioFailed even when the shell returned its own error.
    if (!VivadoIpCatalog::NamesXci(reply, module))
        return VioFailed;
    if (code == 0) {
        code = quint32(m_shell->SendCommand(
            QStringLiteral("set_property -dict [list CONFIG.C_NUM_PROBE_IN {0} CONFIG.C_NUM_PROBE_OUT {6}"
                           " CONFIG.C_PROBE_OUT2_WIDTH {10} CONFIG.C_PROBE_OUT3_WIDTH {2}"
                           " CONFIG.C_PROBE_OUT4_WIDTH {16} CONFIG.C_PROBE_OUT5_WIDTH {4}"
                           " CONFIG.C_EN_PROBE_IN_ACTIVITY {0}] [get_ips vio_err_gen]"),
            &reply, nullptr, true));
    }
    if (code == 0) {
        reply.clear();
        code = quint32(m_shell->SendCommand(QStringLiteral("get_property CONFIG.C_NUM_PROBE_OUT [get_ips vio_err_gen]"),
                                            &reply, nullptr, false));
        // Any read-back other than 6 replaces the shell's code with VioFailed.
        if (VivadoIpCatalog::ReplyNumber(reply) != 6)
            code = VioFailed;
    }
    return code;
}
