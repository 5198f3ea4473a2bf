# Pointer FIFO of the capture units: dual-clock, one entry per capture, in normal mode (an entry
# comes out one read clock after its read request, when the core's memory reader takes it).
# Run by qsys-script; writes the IP variant named after the depth (vdr_pointer_fifo_64.ip) into the template folder (one
# variant per pointer depth).

package require qsys

create_system vdr_pointer_fifo_<FIFO_DEPTH>
set_project_property DEVICE_FAMILY {Arria 10}
set_project_property DEVICE {<DEVICE>}
set_project_property HIDE_FROM_IP_CATALOG {true}

add_instance vdr_pointer_fifo fifo
set_instance_property vdr_pointer_fifo AUTO_EXPORT {true}
set_instance_parameter_value vdr_pointer_fifo {GUI_Clock} {4}
set_instance_parameter_value vdr_pointer_fifo {GUI_Depth} {<FIFO_DEPTH>}
set_instance_parameter_value vdr_pointer_fifo {GUI_Width} {<FIFO_WIDTH>}
set_instance_parameter_value vdr_pointer_fifo {GUI_Full} {true}
set_instance_parameter_value vdr_pointer_fifo {GUI_Empty} {true}
set_instance_parameter_value vdr_pointer_fifo {GUI_LegacyRREQ} {1}

save_system {<IP_FILE_PATH>/vdr_pointer_fifo_<FIFO_DEPTH>.ip}
