# Reset controller of the link transceivers.
# Run by qsys-script; writes the IP variant vdr_xcvr_rst.ip into the template folder.

package require qsys

create_system vdr_xcvr_rst
set_project_property DEVICE_FAMILY {Stratix 10}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_xcvr_rst altera_xcvr_reset_control_s10
set_instance_property vdr_xcvr_rst AUTO_EXPORT {true}
set_instance_parameter_value vdr_xcvr_rst {SYS_CLK_IN_MHZ} {<FREERUN_CLOCK_FREQ>}
set_instance_parameter_value vdr_xcvr_rst {CHANNELS} {1}
set_instance_parameter_value vdr_xcvr_rst {gui_split_interfaces} {1}
set_instance_parameter_value vdr_xcvr_rst {TILE_TYPE} {<TILE_TYPE>}

save_system {<IP_FILE_PATH>/vdr_xcvr_rst.ip}
