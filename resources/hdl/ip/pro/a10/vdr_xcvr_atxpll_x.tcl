# ATX transmit PLL of the link.
# Run by qsys-script; writes the IP variant vdr_xcvr_atxpll.ip into the template folder.

package require qsys

create_system vdr_xcvr_atxpll
set_project_property DEVICE_FAMILY {Arria 10}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_xcvr_atxpll altera_xcvr_atx_pll_a10
set_instance_property vdr_xcvr_atxpll AUTO_EXPORT {true}
set_instance_parameter_value vdr_xcvr_atxpll {set_auto_reference_clock_frequency} {<REFERENCE_CLOCK_FREQ>}
set_instance_parameter_value vdr_xcvr_atxpll {set_output_clock_frequency} {<OUTPUT_CLOCK_FREQ>}
set_instance_parameter_value vdr_xcvr_atxpll {rcfg_enable} {0}

save_system {<IP_FILE_PATH>/vdr_xcvr_atxpll.ip}
