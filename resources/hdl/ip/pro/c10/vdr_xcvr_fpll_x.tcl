# Fractional transmit PLL of the link.
# Run by qsys-script; writes the IP variant vdr_xcvr_fpll.ip into the template folder.

package require qsys

create_system vdr_xcvr_fpll
set_project_property DEVICE_FAMILY {Cyclone 10 GX}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_xcvr_fpll altera_xcvr_fpll_c10
set_instance_property vdr_xcvr_fpll AUTO_EXPORT {true}
set_instance_parameter_value vdr_xcvr_fpll {gui_desired_refclk_frequency} {<REFERENCE_CLOCK_FREQ>}
set_instance_parameter_value vdr_xcvr_fpll {gui_hssi_output_clock_frequency} {<OUTPUT_CLOCK_FREQ>}
set_instance_parameter_value vdr_xcvr_fpll {gui_fpll_mode} {2}

save_system {<IP_FILE_PATH>/vdr_xcvr_fpll.ip}
