#pragma once

// Script texts for the program run on the simulated bench with a copy of the sample project (its
// probe's FPGA holding the project's core): VELDRIX_USBHOST=sim, VELDRIX_SIM_PROJECT=<the copy>,
// and the copy opened with -project.

#include <QString>

namespace SimCaptureScripts {

// The sample project's unit "main" on the simulated bench, connected, its link up.
const QString kCaptureReady = QStringLiteral("connect_probe\n"
                                             "for {set i 0} {$i < 1500 && ![is_link_up]} {incr i} {after 20}\n"
                                             "select_debugging_cu main\n");
// Then a capture that waits for a trigger that never holds: the unit's condition on the counter
// (1234) and state 0, which the simulated core never shows together (its state is D whenever the
// counter is 1234).
const QString kTriggerNeverComesStarted =
    kCaptureReady + QStringLiteral("select_debugging_data_group counters\n"
                                   "add_trigger_and_signal {state[3..0]}\n"
                                   "select_trigger_and_signal {state[3..0]}\n"
                                   "set_trigger_and_operation == 0 {}\n"
                                   "puts \"start: [start_capture]\"\n");
// ... and waits until the capture awaits its trigger.
const QString kTriggerNeverComes =
    kTriggerNeverComesStarted + QStringLiteral("for {set i 0} {$i < 1500 && [get_capture_status] ne {Waiting for "
                                               "trigger}} {incr i} {after 20}\n"
                                               "puts \"status: [get_capture_status]\"\n");
// What kTriggerNeverComes prints once its capture waits for the trigger.
const QString kWaitingForTrigger = QStringLiteral("status: Waiting for trigger\n");

} // namespace SimCaptureScripts
