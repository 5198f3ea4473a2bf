# Local memory of the capture units of one depth: a two-port RAM with separate clocks.
# Run by qsys-script; writes the IP variant named after the depth (vdr_mem_cu_1024.ip) into the template folder (one variant
# per depth: the capture units of each depth instantiate their own).

package require qsys

create_system vdr_mem_cu_<WORD_COUNT>
set_project_property DEVICE_FAMILY {Stratix 10}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_mem_cu ram_2port
set_instance_property vdr_mem_cu AUTO_EXPORT {true}
set_instance_parameter_value vdr_mem_cu {GUI_MODE} {0}
set_instance_parameter_value vdr_mem_cu {GUI_MEMSIZE_WORDS} {<WORD_COUNT>}
set_instance_parameter_value vdr_mem_cu {GUI_QA_WIDTH} {<OUT_WIDTH>}
set_instance_parameter_value vdr_mem_cu {GUI_QB_WIDTH} {<OUT_WIDTH>}
set_instance_parameter_value vdr_mem_cu {GUI_CLOCK_TYPE} {4}
set_instance_parameter_value vdr_mem_cu {GUI_READ_OUTPUT_QB} {false}

save_system {<IP_FILE_PATH>/vdr_mem_cu_<WORD_COUNT>.ip}
