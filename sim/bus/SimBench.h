#pragma once

#include <QString>

#include <memory>

class CfgDB;
class SimBus;
class SimDebugCore;

// Sets up a simulated bench in this process: a bus with probes, installed as the USB host
// backend so that every driver created afterwards talks to it.
class SimBench
{
public:
    // Port of the program's default probe.
    static constexpr quint32 DefaultPort = 7;

    // Installs a bus with one fully equipped multi-device probe on DefaultPort whose FPGA holds the
    // debug core of that project (may be empty), and returns the bus. The probe's flash holds the
    // images of the shipped firmware package, booted.
    static std::shared_ptr<SimBus> InstallDefault(const QString &projectPath = QString());
    // The debug core generated from the project file, with its capture units; null when the path is
    // empty or the file cannot be read (no core answers then).
    static std::shared_ptr<SimDebugCore> CoreOfProject(const QString &projectPath);
    // The debug core generated from the project as the model holds it.
    static std::shared_ptr<SimDebugCore> CoreOfProject(const CfgDB &project);
    // Programs the FPGA of the default probe installed last with the debug core of the project (as
    // the model holds it, e.g. right after a run generated it); projectPath names it in the note
    // below. Nothing happens without a default probe.
    static void LoadCore(const CfgDB &project, const QString &projectPath);
    // The project whose debug core the FPGA of the default probe holds (empty: none, or a core
    // set up otherwise).
    static QString HeldCoreProject();
    // For the log, when the link to the core does not come up: which project's core the FPGA of
    // the default probe holds and how another one gets there. Given once for each core the FPGA
    // holds; empty afterwards, and without a default probe. pinned: the core was named at start
    // and generated cores do not replace it.
    static QString TakeHeldCoreNote(bool pinned);
    // The debug core in the FPGA of the default probe installed last (null: none).
    static std::shared_ptr<SimDebugCore> InstalledCore();

    // Faults of the bench at a known point of a capture.
    enum class Fault {
        None,
        Unplug,   // the default probe is pulled out of the bus
        LinkLost, // the link between the default probe and the core drops
    };
    // Arms the fault for the default probe installed last and the cores loaded into its FPGA later:
    // it happens once a capture unit of the core has been found waiting for its trigger at that many
    // reads of its memory status in a row (the program reads it every 100 ms), once per core. None
    // takes an armed fault back.
    static void FaultWhenAwaitingTrigger(Fault fault, int reads);
    // Installs the given bus (tests build their own).
    static void Install(const std::shared_ptr<SimBus> &bus);
    // Goes back to the bus without devices.
    static void Uninstall();
};
