# Identification ROM of the debug core: one byte wide, initialised from its .mif file.
# Run by qsys-script; writes the IP variant vdr_ipir.ip into the template folder.

package require qsys

create_system vdr_ipir
set_project_property DEVICE_FAMILY {Stratix 10}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_ipir rom_1port
set_instance_property vdr_ipir AUTO_EXPORT {true}
set_instance_parameter_value vdr_ipir {GUI_WIDTH_A} {8}
set_instance_parameter_value vdr_ipir {GUI_NUMWORDS_A} {<NUM_WORDS>}
set_instance_parameter_value vdr_ipir {GUI_MIFfilename} {<MIF_FILE_PATH>}
set_instance_parameter_value vdr_ipir {GUI_RegOutput} {false}
set_instance_parameter_value vdr_ipir {GUI_CLOCK_ENABLE_INPUT_A} {false}

save_system {<IP_FILE_PATH>/vdr_ipir.ip}
