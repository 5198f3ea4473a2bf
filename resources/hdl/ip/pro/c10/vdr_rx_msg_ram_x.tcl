# Receive-message RAM of the downstream transceiver link.
# Run by qsys-script; writes the IP variant vdr_rx_msg_ram.ip into the template folder.

package require qsys

create_system vdr_rx_msg_ram
set_project_property DEVICE_FAMILY {Cyclone 10 GX}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_rx_msg_ram ram_2port
set_instance_property vdr_rx_msg_ram AUTO_EXPORT {true}
set_instance_parameter_value vdr_rx_msg_ram {GUI_MODE} {0}
set_instance_parameter_value vdr_rx_msg_ram {GUI_MEMSIZE_WORDS} {512}
set_instance_parameter_value vdr_rx_msg_ram {GUI_QA_WIDTH} {32}
set_instance_parameter_value vdr_rx_msg_ram {GUI_QB_WIDTH} {32}
set_instance_parameter_value vdr_rx_msg_ram {GUI_CLOCK_TYPE} {4}

save_system {<IP_FILE_PATH>/vdr_rx_msg_ram.ip}
