# Divider PLL of the reference clock: the slow free-running clock of the core.
# Run by qsys-script; writes the IP variant vdr_refclk_div.ip into the template folder.

package require qsys

create_system vdr_refclk_div
set_project_property DEVICE_FAMILY {Cyclone 10 GX}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_refclk_div altera_iopll
set_instance_property vdr_refclk_div AUTO_EXPORT {true}
set_instance_parameter_value vdr_refclk_div {gui_reference_clock_frequency} {<REFERENCE_CLOCK_FREQ>}
set_instance_parameter_value vdr_refclk_div {gui_output_clock_frequency0} {<OUTPUT_CLOCK_FREQ>}
set_instance_parameter_value vdr_refclk_div {gui_use_locked} {true}
set_instance_parameter_value vdr_refclk_div {gui_number_of_clocks} {1}

save_system {<IP_FILE_PATH>/vdr_refclk_div.ip}
