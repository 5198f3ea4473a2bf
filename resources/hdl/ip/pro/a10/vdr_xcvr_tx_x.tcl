# Transmit channels of the upstream link.
# Run by qsys-script; writes the IP variant vdr_xcvr_tx.ip into the template folder.

package require qsys

create_system vdr_xcvr_tx
set_project_property DEVICE_FAMILY {Arria 10}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_xcvr_tx altera_xcvr_native_a10
set_instance_property vdr_xcvr_tx AUTO_EXPORT {true}
set_instance_parameter_value vdr_xcvr_tx {duplex_mode} {tx}
set_instance_parameter_value vdr_xcvr_tx {set_data_rate} {<TX_RATE>}
set_instance_parameter_value vdr_xcvr_tx {enh_pcs_pma_width} {<PCS_PMA_WIDTH>}
set_instance_parameter_value vdr_xcvr_tx {enh_pld_pcs_width} {<PCS_PMA_WIDTH>}
set_instance_parameter_value vdr_xcvr_tx {enh_txfifo_pfull} {<TX_FULL>}
set_instance_parameter_value vdr_xcvr_tx {anlg_voltage} {<VCCR_GXB>}

save_system {<IP_FILE_PATH>/vdr_xcvr_tx.ip}
