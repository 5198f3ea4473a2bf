# VELDRIX Dashboard script pack: one procedure per operation of the application. Each
# selects its context with "set_property context" and then issues one get_property,
# set_property or execute on a property or action of that context; the context stays set.
# The help procedures and their texts come from the files beside this one.

set myLocation [file normalize [info script]]
set file_path [file dirname $myLocation]

# Without a context

proc dialogs {onoff} {
    return [set_property show_dialogs $onoff]
}

proc console {} {
    return [set_property ui_mode shell]
}

proc gui {} {
    return [set_property ui_mode gui]
}

proc is_link_up {} {
    return [execute ip_link_up]
}

# Project

proc project_changed {} {
    set_property context project
    return [get_property changed]
}

proc close_project {} {
    set_property context project
    return [execute close]
}

proc new_project {type name folder} {
    set_property context project
    return [execute new $type $name $folder]
}

proc open_project {path} {
    set_property context project
    return [execute open $path]
}

proc save_project {{filename "-1"}} {
    set_property context project
    if {$filename eq "-1"} {
        return [execute save]
    }
    return [execute save_as $filename]
}

# Probe

proc is_probe_connected {} {
    set_property context probe
    return [get_property is_connected]
}

proc connect_probe {{serial_nr ""}} {
    set_property context probe
    return [execute connect $serial_nr]
}

proc disconnect_probe {} {
    set_property context probe
    return [execute disconnect]
}

# Link configuration

proc set_link_clock_frequency {FreqHz} {
    set_property context core_insertion.link_configuration
    return [set_property clock_frequency $FreqHz]
}

proc get_link_clock_frequency {} {
    set_property context core_insertion.link_configuration
    return [get_property clock_frequency]
}

proc set_link_clock_source {clocksource} {
    set_property context core_insertion.link_configuration
    if {$clocksource eq "clock1"} {
        return [set_property clock_input 10]
    }
    return [set_property clock_input 01]
}

proc clock_output {enable} {
    set_property context core_insertion.link_configuration
    return [set_property clock_output_enable $enable]
}

proc get_clock_output_status {} {
    set_property context core_insertion.link_configuration
    return [get_property clock_output_enable]
}

proc set_pll_type {pll_type} {
    set_property context core_insertion.link_configuration
    return [set_property clock_pll_type $pll_type]
}

proc get_pll_type {} {
    set_property context core_insertion.link_configuration
    return [get_property clock_pll_type]
}

proc set_clock_transceiver_bank {bank} {
    set_property context core_insertion.link_configuration
    return [set_property clock_transceiver_bank $bank]
}

proc get_clock_transceiver_bank {} {
    set_property context core_insertion.link_configuration
    return [get_property clock_transceiver_bank]
}

proc set_connector_type {connector} {
    set_property context core_insertion.link_configuration
    return [set_property connector_type $connector]
}

proc set_i2c_io_standard {scl_standard sda_standard} {
    set_property context core_insertion.link_configuration
    return [set_property down_i2c_io_standard $scl_standard $sda_standard]
}

proc get_i2c_io_standard {} {
    set_property context core_insertion.link_configuration
    return [get_property down_i2c_io_standard]
}

proc set_i2c_pins {scl_pin sda_pin} {
    set_property context core_insertion.link_configuration
    return [set_property down_i2c_pins $scl_pin $sda_pin]
}

proc set_down_preferred_rate_division {division} {
    set_property context core_insertion.link_configuration
    return [set_property down_preferred_rate_division $division]
}

proc get_down_preferred_rate_division {} {
    set_property context core_insertion.link_configuration
    return [get_property down_preferred_rate_division]
}

proc get_down_rate_division {} {
    set_property context core_insertion.link_configuration
    return [get_property down_rate_division]
}

proc set_down_equalization {equalization} {
    set_property context core_insertion.link_configuration
    return [set_property down_equalization $equalization]
}

proc get_down_equalization {} {
    set_property context core_insertion.link_configuration
    return [get_property down_equalization]
}

proc set_down_transceiver_lane {lane} {
    set_property context core_insertion.link_configuration
    return [set_property down_transceiver_lane $lane]
}

proc get_down_transceiver_lane {} {
    set_property context core_insertion.link_configuration
    return [get_property down_transceiver_lane]
}

proc set_family {family} {
    set_property context core_insertion.link_configuration
    return [set_property family $family]
}

proc get_family {} {
    set_property context core_insertion.link_configuration
    return [get_property family]
}

proc set_package {pckg} {
    set_property context core_insertion.link_configuration
    return [set_property package $pckg]
}

proc get_package {} {
    set_property context core_insertion.link_configuration
    return [get_property package]
}

proc set_part {part} {
    set_property context core_insertion.link_configuration
    return [set_property part $part]
}

proc get_part {} {
    set_property context core_insertion.link_configuration
    return [get_property part]
}

proc set_speed_grade {sg} {
    set_property context core_insertion.link_configuration
    return [set_property speed_grade $sg]
}

proc get_speed_grade {} {
    set_property context core_insertion.link_configuration
    return [get_property speed_grade]
}

proc set_up_line_rate {rate} {
    set_property context core_insertion.link_configuration
    return [set_property up_line_rate $rate]
}

proc get_up_line_rate {} {
    set_property context core_insertion.link_configuration
    return [get_property up_line_rate]
}

proc get_up_link_rate {} {
    set_property context core_insertion.link_configuration
    return [get_property up_link_rate]
}

proc set_up_transceiver_bank {bank} {
    set_property context core_insertion.link_configuration
    return [set_property up_transceiver_bank $bank]
}

proc get_up_transceiver_bank {} {
    set_property context core_insertion.link_configuration
    return [get_property up_transceiver_bank]
}

proc set_up_transceiver_lanes {lanes} {
    set_property context core_insertion.link_configuration
    return [set_property up_transceiver_lanes $lanes]
}

proc get_up_transceiver_lanes {} {
    set_property context core_insertion.link_configuration
    return [get_property up_transceiver_lanes]
}

proc set_vcc_gxb {voltage} {
    set_property context core_insertion.link_configuration
    return [set_property vcc_gxb $voltage]
}

proc get_vcc_gxb {} {
    set_property context core_insertion.link_configuration
    return [get_property vcc_gxb]
}

proc select_link_configuration {} {
    set_property context core_insertion.link_configuration
    return [execute select]
}

# Capture configuration

proc select_capture_configuration {} {
    set_property context core_insertion.capture_configuration
    return [execute select]
}

# Capture units

proc add_cu {cu_name} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [execute add $cu_name]
}

proc remove_cu {cu_name} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [execute remove $cu_name]
}

proc select_cu {cu_name} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [execute select $cu_name]
}

proc get_all_cu_names {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property all_names]
}

proc get_cu_name {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property name]
}

proc set_fifo_depth {depth} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [set_property fifo_depth $depth]
}

proc get_fifo_depth {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property fifo_depth]
}

proc set_nr_of_data_groups {DataGroupsNr} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [set_property nr_of_data_groups $DataGroupsNr]
}

proc get_nr_of_data_groups {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property nr_of_data_groups]
}

proc set_nr_of_data_only_probes {NrProbes} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [set_property nr_of_data_only_probes $NrProbes]
}

proc get_nr_of_data_only_probes {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property nr_of_data_only_probes]
}

proc set_nr_of_data_probes {NrProbes} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [set_property nr_of_data_probes $NrProbes]
}

proc get_nr_of_data_probes {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property nr_of_data_probes]
}

proc set_nr_of_pipes {pipes} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [set_property nr_of_pipes $pipes]
}

proc get_nr_of_pipes {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property nr_of_pipes]
}

proc set_sampling_clock {clock} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [set_property sampling_clock $clock]
}

proc get_sampling_clock {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property sampling_clock]
}

proc set_storage_qualification {enable} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [set_property storage_qualification $enable]
}

proc get_storage_qualification {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property storage_qualification]
}

proc set_event_counter_width {width} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [set_property event_counter_width $width]
}

proc get_event_counter_width {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property event_counter_width]
}

proc set_trigger_unit_type {type} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [set_property trigger_unit_type $type]
}

proc get_trigger_unit_type {} {
    set_property context core_insertion.capture_configuration.capture_unit
    return [get_property trigger_unit_type]
}

# Data groups

proc get_all_data_group_names {} {
    set_property context core_insertion.capture_configuration.data_group
    return [get_property all_names]
}

proc set_data_group_name {name} {
    set_property context core_insertion.capture_configuration.data_group
    return [set_property name $name]
}

proc get_data_group_name {} {
    set_property context core_insertion.capture_configuration.data_group
    return [get_property name]
}

proc add_data_group {data_group_name} {
    set_property context core_insertion.capture_configuration.data_group
    return [execute add $data_group_name]
}

proc remove_data_group {data_group_name} {
    set_property context core_insertion.capture_configuration.data_group
    return [execute remove $data_group_name]
}

proc select_data_group {data_group_name} {
    set_property context core_insertion.capture_configuration.data_group
    return [execute select $data_group_name]
}

# Probes of a data group

proc get_all_probe_names {} {
    set_property context core_insertion.capture_configuration.data_group.probes
    return [get_property all_names]
}

proc get_probe_name {} {
    set_property context core_insertion.capture_configuration.data_group.probes
    return [get_property name]
}

proc set_probe_as_trigger {enable} {
    set_property context core_insertion.capture_configuration.data_group.probes
    return [set_property trigger $enable]
}

proc get_is_probe_trigger {} {
    set_property context core_insertion.capture_configuration.data_group.probes
    return [get_property trigger]
}

proc add_probe {probe_name} {
    set_property context core_insertion.capture_configuration.data_group.probes
    return [execute add $probe_name]
}

proc remove_probe {probe_name} {
    set_property context core_insertion.capture_configuration.data_group.probes
    return [execute remove $probe_name]
}

proc select_probe {probe_name} {
    set_property context core_insertion.capture_configuration.data_group.probes
    return [execute select $probe_name]
}

# Netlist cells

proc get_top {} {
    set_property context core_insertion.capture_configuration.data_group.cells
    return [execute get_top]
}

proc get_cells {{cell_name ""}} {
    set_property context core_insertion.capture_configuration.data_group.cells
    return [execute get_cells $cell_name]
}

proc get_nets {args} {
    set_property context core_insertion.capture_configuration.data_group.cells
    return [execute get_nets {*}$args]
}

# Run insertion

proc set_allow_drc_check {enable} {
    set_property context core_insertion.run_insertion
    return [set_property allow_drc_check $enable]
}

proc get_allow_drc_check {} {
    set_property context core_insertion.run_insertion
    return [get_property allow_drc_check]
}

proc set_design_rules_check {enable} {
    set_property context core_insertion.run_insertion
    return [set_property design_rules_check $enable]
}

proc get_design_rules_check {} {
    set_property context core_insertion.run_insertion
    return [get_property design_rules_check]
}

proc set_generate_bitstream {enable} {
    set_property context core_insertion.run_insertion
    return [set_property generate_bitstream $enable]
}

proc get_generate_bitstream {} {
    set_property context core_insertion.run_insertion
    return [get_property generate_bitstream]
}

proc set_implement_design {enable} {
    set_property context core_insertion.run_insertion
    return [set_property implement_design $enable]
}

proc get_implement_design {} {
    set_property context core_insertion.run_insertion
    return [get_property implement_design]
}

proc set_implementation_name {name} {
    set_property context core_insertion.run_insertion
    return [set_property implementation_name $name]
}

proc get_implementation_name {} {
    set_property context core_insertion.run_insertion
    return [get_property implementation_name]
}

proc set_instance_name {name} {
    set_property context core_insertion.run_insertion
    return [set_property instance_name $name]
}

proc get_instance_name {} {
    set_property context core_insertion.run_insertion
    return [get_property instance_name]
}

proc set_output_folder {folder} {
    set_property context core_insertion.run_insertion
    return [set_property output_folder $folder]
}

proc get_output_folder {} {
    set_property context core_insertion.run_insertion
    return [get_property output_folder]
}

proc set_vivado_installation_folder {folder} {
    set_property context core_insertion.run_insertion
    return [set_property vivado_installation_folder $folder]
}

proc get_vivado_installation_folder {} {
    set_property context core_insertion.run_insertion
    return [get_property vivado_installation_folder]
}

proc set_quartus_installation_folder {folder} {
    set_property context core_insertion.run_insertion
    return [set_property quartus_installation_folder $folder]
}

proc get_quartus_installation_folder {} {
    set_property context core_insertion.run_insertion
    return [get_property quartus_installation_folder]
}

proc set_use_cache {enable} {
    set_property context core_insertion.run_insertion
    return [set_property use_cache $enable]
}

proc get_use_cache {} {
    set_property context core_insertion.run_insertion
    return [get_property use_cache]
}

proc is_running {} {
    set_property context core_insertion.run_insertion
    return [get_property running]
}

proc get_status {} {
    set_property context core_insertion.run_insertion
    return [get_property status]
}

proc start_insertion {} {
    set_property context core_insertion.run_insertion
    return [execute start]
}

proc stop_insertion {} {
    set_property context core_insertion.run_insertion
    return [execute stop]
}

proc select_insertion {} {
    set_property context core_insertion.run_insertion
    return [execute select]
}

# Design debugging

proc select_design_debugging {} {
    set_property context design_debugging
    return [execute select]
}

proc get_debugging_cu_name {} {
    set_property context design_debugging.capture_unit
    return [get_property name]
}

proc select_debugging_cu {cu_name} {
    set_property context design_debugging.capture_unit
    return [execute select $cu_name]
}

proc get_debugging_data_group_name {} {
    set_property context design_debugging.capture_unit.data_group
    return [get_property name]
}

proc select_debugging_data_group {data_group_name} {
    set_property context design_debugging.capture_unit.data_group
    return [execute select $data_group_name]
}

proc make_probe_bus {probe_offset bus_width bus_name} {
    set_property context design_debugging.capture_unit.data_group.edit_probes
    return [execute make_bus $probe_offset $bus_width $bus_name]
}

proc rename_probe {probe_or_bus_offset newname} {
    set_property context design_debugging.capture_unit.data_group.edit_probes
    return [execute rename $probe_or_bus_offset $newname]
}

proc restore_probe {probe_or_bus_offset} {
    set_property context design_debugging.capture_unit.data_group.edit_probes
    return [execute restore $probe_or_bus_offset]
}

proc split_probe_bus {probe_offset} {
    set_property context design_debugging.capture_unit.data_group.edit_probes
    return [execute split_bus $probe_offset]
}

# Capture control

proc start_single_capture {} {
    set_property context design_debugging.capture_unit.capture_control
    return [execute single]
}

proc start_capture {} {
    set_property context design_debugging.capture_unit.capture_control
    return [execute start]
}

proc stop_capture {} {
    set_property context design_debugging.capture_unit.capture_control
    return [execute stop]
}

proc set_number_of_captures {number} {
    set_property context design_debugging.capture_unit.capture_control.data
    return [set_property number_of_captures $number]
}

proc get_number_of_captures {} {
    set_property context design_debugging.capture_unit.capture_control.data
    return [get_property number_of_captures]
}

proc set_transfer_mode {mode} {
    set_property context design_debugging.capture_unit.capture_control.data
    return [set_property transfer_mode $mode]
}

proc get_transfer_mode {} {
    set_property context design_debugging.capture_unit.capture_control.data
    return [get_property transfer_mode]
}

proc set_samples_per_capture {samples} {
    set_property context design_debugging.capture_unit.capture_control.data
    return [set_property samples_per_capture $samples]
}

proc get_samples_per_capture {} {
    set_property context design_debugging.capture_unit.capture_control.data
    return [get_property samples_per_capture]
}

proc set_trigger_position {position} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [set_property trigger_position $position]
}

proc get_trigger_position {} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [get_property trigger_position]
}

proc set_trigger_counter_enable {enable} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [set_property trigger_counter_enable $enable]
}

proc get_trigger_counter_enable {} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [get_property trigger_counter_enable]
}

proc set_trigger_counter_value {value} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [set_property trigger_counter_value $value]
}

proc get_trigger_counter_value {} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [get_property trigger_counter_value]
}

proc set_qualification_counter_enable {enable} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [set_property qualification_counter_enable $enable]
}

proc get_qualification_counter_enable {} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [get_property qualification_counter_enable]
}

proc set_qualification_counter_value {value} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [set_property qualification_counter_value $value]
}

proc get_qualification_counter_value {} {
    set_property context design_debugging.capture_unit.capture_control.trigger
    return [get_property qualification_counter_value]
}

proc get_stored_captures {} {
    set_property context design_debugging.capture_unit.capture_control.status
    return [get_property capture]
}

proc get_stored_samples {} {
    set_property context design_debugging.capture_unit.capture_control.status
    return [get_property capture_samples]
}

proc get_capture_status {} {
    set_property context design_debugging.capture_unit.capture_control.status
    return [get_property status]
}

proc set_auto_export {enable} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [set_property enable $enable]
}

proc get_auto_export {} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [get_property enable]
}

proc set_disable_wave_viewer {disable} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [set_property disable_wave_viewer $disable]
}

proc get_disable_wave_viewer {} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [get_property disable_wave_viewer]
}

proc set_auto_export_file_format {format} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [set_property file_format $format]
}

proc get_auto_export_file_format {} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [get_property file_format]
}

proc set_auto_export_file_name {filename} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [set_property file_name $filename]
}

proc get_auto_export_file_name {} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [get_property file_name]
}

proc set_auto_export_output_folder {output_folder_name} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [set_property output_folder $output_folder_name]
}

proc get_auto_export_output_folder {} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [get_property output_folder]
}

proc get_auto_export_failure {} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [get_property failure]
}

proc set_auto_export_radix {radix} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [set_property radix $radix]
}

proc get_auto_export_radix {} {
    set_property context design_debugging.capture_unit.capture_control.auto_export
    return [get_property radix]
}

# Wave export

proc set_exportwave_samples {sampletype} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [set_property samples $sampletype]
}

proc get_exportwave_samples {} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [get_property samples]
}

proc set_exportwave_range {waverange} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [set_property range $waverange]
}

proc get_exportwave_range {} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [get_property range]
}

proc set_exportwave_outputfolder {folder} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [set_property output_folder $folder]
}

proc get_exportwave_outputfolder {} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [get_property output_folder]
}

proc set_exportwave_filename {filename} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [set_property file_name $filename]
}

proc get_exportwave_filename {} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [get_property file_name]
}

proc set_exportwave_format {waveformat} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [set_property file_format $waveformat]
}

proc get_exportwave_format {} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [get_property file_format]
}

proc set_exportwave_radix {waveradix} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [set_property radix $waveradix]
}

proc get_exportwave_radix {} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [get_property radix]
}

proc export_wave {} {
    set_property context design_debugging.capture_unit.wave_viewer.export_waves
    return [execute export]
}

# Trigger and qualification tabs

proc is_trigger_selected {} {
    set_property context design_debugging.capture_unit.trigger
    return [get_property selected]
}

proc get_trigger_selected_tab_property {} {
    set_property context design_debugging.capture_unit.trigger
    return [get_property selected]
}

proc select_trigger {} {
    set_property context design_debugging.capture_unit.trigger
    return [execute select]
}

proc is_qualification_selected {} {
    set_property context design_debugging.capture_unit.qualification
    return [get_property selected]
}

proc get_qualification_selected_tab_property {} {
    set_property context design_debugging.capture_unit.qualification
    return [get_property selected]
}

proc select_qualification {} {
    set_property context design_debugging.capture_unit.qualification
    return [execute select]
}

# Trigger equations (AND)

proc set_trigger_and_equation_enable {enable} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [set_property enable $enable]
}

proc set_trigger_and_equation {enable} {
    return [set_trigger_and_equation_enable $enable]
}

proc get_trigger_and_equation_enable {} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [get_property enable]
}

proc get_selected_signal_name_trigger_and_equation {} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [get_property name]
}

proc set_trigger_and_operation {operation value1 value2} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [set_property operation $operation $value1 $value2]
}

proc get_trigger_and_operation {} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [get_property operation]
}

proc set_trigger_and_radix {radix} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [set_property radix $radix]
}

proc get_trigger_and_radix {} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [get_property radix]
}

proc add_trigger_and_signal {signal_name} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [execute add $signal_name]
}

proc remove_trigger_and_signal {signal_name} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [execute remove $signal_name]
}

proc select_trigger_and_signal {signal_name} {
    set_property context design_debugging.capture_unit.trigger.and.signal
    return [execute select $signal_name]
}

# Trigger equations (OR)

proc set_trigger_or_equation_enable {enable} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [set_property enable $enable]
}

proc set_trigger_or_equation {enable} {
    return [set_trigger_or_equation_enable $enable]
}

proc get_trigger_or_equation_enable {} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [get_property enable]
}

proc get_selected_signal_name_trigger_or_equation {} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [get_property name]
}

proc set_trigger_or_operation {operation value1 value2} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [set_property operation $operation $value1 $value2]
}

proc get_trigger_or_operation {} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [get_property operation]
}

proc set_trigger_or_radix {radix} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [set_property radix $radix]
}

proc get_trigger_or_radix {} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [get_property radix]
}

proc add_trigger_or_signal {signal_name} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [execute add $signal_name]
}

proc remove_trigger_or_signal {signal_name} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [execute remove $signal_name]
}

proc select_trigger_or_signal {signal_name} {
    set_property context design_debugging.capture_unit.trigger.or.signal
    return [execute select $signal_name]
}

# Qualification equations (AND)

proc set_qualification_and_equation {enable} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [set_property enable $enable]
}

proc get_qualification_and_equation_enable {} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [get_property enable]
}

proc get_selected_signal_name_qualification_and_equation {} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [get_property name]
}

proc set_qualification_and_operation {operation value1 value2} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [set_property operation $operation $value1 $value2]
}

proc get_qualification_and_operation {} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [get_property operation]
}

proc set_qualification_and_radix {radix} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [set_property radix $radix]
}

proc get_qualification_and_radix {} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [get_property radix]
}

proc add_qualification_and_signal {signal_name} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [execute add $signal_name]
}

proc remove_qualification_and_signal {signal_name} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [execute remove $signal_name]
}

proc select_qualification_and_signal {signal_name} {
    set_property context design_debugging.capture_unit.qualification.and.signal
    return [execute select $signal_name]
}

# Qualification equations (OR)

proc set_qualification_or_equation {enable} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [set_property enable $enable]
}

proc get_qualification_or_equation_enable {} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [get_property enable]
}

proc get_selected_signal_name_qualification_or_equation {} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [get_property name]
}

proc set_qualification_or_operation {operation value1 value2} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [set_property operation $operation $value1 $value2]
}

proc get_qualification_or_operation {} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [get_property operation]
}

proc set_qualification_or_radix {radix} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [set_property radix $radix]
}

proc get_qualification_or_radix {} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [get_property radix]
}

proc add_qualification_or_signal {signal_name} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [execute add $signal_name]
}

proc remove_qualification_or_signal {signal_name} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [execute remove $signal_name]
}

proc select_qualification_or_signal {signal_name} {
    set_property context design_debugging.capture_unit.qualification.or.signal
    return [execute select $signal_name]
}

# Trigger output logic

proc set_trigger_and_invert {enable} {
    set_property context design_debugging.capture_unit.trigger.output
    return [set_property and_invert $enable]
}

proc get_trigger_and_invert_enable {} {
    set_property context design_debugging.capture_unit.trigger.output
    return [get_property and_invert]
}

proc set_trigger_or_invert {enable} {
    set_property context design_debugging.capture_unit.trigger.output
    return [set_property or_invert $enable]
}

proc get_trigger_or_invert_enable {} {
    set_property context design_debugging.capture_unit.trigger.output
    return [get_property or_invert]
}

proc set_trigger_combine {enable} {
    set_property context design_debugging.capture_unit.trigger.output
    return [set_property combine $enable]
}

proc get_trigger_combine_enable {} {
    set_property context design_debugging.capture_unit.trigger.output
    return [get_property combine]
}

proc set_trigger_combine_invert {enable} {
    set_property context design_debugging.capture_unit.trigger.output
    return [set_property combine_invert $enable]
}

proc get_trigger_combine_invert_enable {} {
    set_property context design_debugging.capture_unit.trigger.output
    return [get_property combine_invert]
}

proc set_use_qualification_for_trigger {enable} {
    set_property context design_debugging.capture_unit.trigger.output
    return [set_property qualification $enable]
}

proc get_use_qualification_for_trigger {} {
    set_property context design_debugging.capture_unit.trigger.output
    return [get_property qualification]
}

# Qualification output logic

proc set_qualification_and_invert {enable} {
    set_property context design_debugging.capture_unit.qualification.output
    return [set_property and_invert $enable]
}

proc get_qualification_and_invert_enable {} {
    set_property context design_debugging.capture_unit.qualification.output
    return [get_property and_invert]
}

proc set_qualification_or_invert {enable} {
    set_property context design_debugging.capture_unit.qualification.output
    return [set_property or_invert $enable]
}

proc get_qualification_or_invert_enable {} {
    set_property context design_debugging.capture_unit.qualification.output
    return [get_property or_invert]
}

proc set_qualification_combine {enable} {
    set_property context design_debugging.capture_unit.qualification.output
    return [set_property combine $enable]
}

proc get_qualification_combine_enable {} {
    set_property context design_debugging.capture_unit.qualification.output
    return [get_property combine]
}

proc set_qualification_combine_invert {enable} {
    set_property context design_debugging.capture_unit.qualification.output
    return [set_property combine_invert $enable]
}

proc get_qualification_combine_invert_enable {} {
    set_property context design_debugging.capture_unit.qualification.output
    return [get_property combine_invert]
}

source $file_path/VeldrixTclPackHelp.tcl
