#pragma once

#include <QString>

class MainWindow;

// VELDRIX_USBHOST=sim puts the simulated probe bus in place of the USB bridge. Its FPGA holds the
// debug core of the project VELDRIX_SIM_PROJECT names, for the whole run; without it, the core of
// the project opened at start, until a run generates another project's core, which then takes its
// place, as programming the FPGA does on the bench. Both variables are read from the environment
// at each call; without VELDRIX_USBHOST=sim the calls do nothing.
//
// VELDRIX_SIM_FAULT=unplug or link_lost, optionally followed by ":<polls>", arms a fault of the
// bench: once a capture has waited for its trigger for that many polls of the program in a row (5
// when not given), the probe is pulled out of the bus, or the link to the core drops, as on a bench
// whose cable comes loose during a capture.
class SimulatorMode
{
public:
    // True when VELDRIX_USBHOST is "sim".
    static bool Selected();
    // Installs the simulated bench with the fault VELDRIX_SIM_FAULT names; to be called before any
    // probe driver is made (before the main window). startProject: the project opened at start (may
    // be empty). Empty, or why the bench cannot be installed (VELDRIX_SIM_FAULT names no fault).
    static QString Install(const QString &startProject);
    // Wires the main window to the bench: a generated core replaces the one the FPGA holds unless
    // a project is pinned, and the log notes whose core the FPGA holds when the link does not come
    // up.
    static void Wire(MainWindow &window);
};
