# Receive channel of the downstream link.
# Run by qsys-script; writes the IP variant vdr_xcvr_rx.ip into the template folder.

package require qsys

create_system vdr_xcvr_rx
set_project_property DEVICE_FAMILY {Stratix 10}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_xcvr_rx altera_xcvr_native_s10_htile
set_instance_property vdr_xcvr_rx AUTO_EXPORT {true}
set_instance_parameter_value vdr_xcvr_rx {duplex_mode} {rx}
set_instance_parameter_value vdr_xcvr_rx {channels} {1}
set_instance_parameter_value vdr_xcvr_rx {set_data_rate} {<RX_RATE>}
set_instance_parameter_value vdr_xcvr_rx {set_cdr_refclk_freq} {<REFERENCE_CLOCK_FREQ>}
set_instance_parameter_value vdr_xcvr_rx {enh_pcs_pma_width} {<PCS_PMA_WIDTH>}
set_instance_parameter_value vdr_xcvr_rx {enh_pld_pcs_width} {<PCS_PMA_WIDTH>}
set_instance_parameter_value vdr_xcvr_rx {enh_rxfifo_pfull} {<RX_FULL>}
set_instance_parameter_value vdr_xcvr_rx {anlg_voltage} {<VCCR_GXB>}

save_system {<IP_FILE_PATH>/vdr_xcvr_rx.ip}
