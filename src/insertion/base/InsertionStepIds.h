#pragma once

#include <atomic>

// The row of each kind of insertion step in the insertion progress list. The list owns the
// numbering: each time it lays out its rows for a run it calls LayOutStepIds, and the steps read
// the id of their row whenever they report. An id of -1 means the list shows no such row; a report
// under it reaches no row.
extern std::atomic<int> CheckConfigurationStepId;   // "Checking configuration"
extern std::atomic<int> MemoriesStepId;             // "Generating memories"
extern std::atomic<int> ConfigureCoreStepId;        // "Configuring debug core"
extern std::atomic<int> SynthesisStepId;            // "Synthesising debug core"
extern std::atomic<int> ConstraintsStepId;          // "Generating constraints"
extern std::atomic<int> ExportFilesStepId;          // "Exporting files" (RTL flow)
extern std::atomic<int> InsertCoreStepId;           // "Inserting debug core" (netlist flow)
extern std::atomic<int> ConnectProbesStepId;        // "Connecting probes" (netlist flow)
extern std::atomic<int> DrcCheckStepId;             // "Design rules check" (netlist flow)
extern std::atomic<int> ImplementationStepId;       // "Implement design" (netlist flow)
// Vivado steps that report without a row of their own: always -1.
extern std::atomic<int> VivadoShellStepId;
extern std::atomic<int> VivadoProjectStepId;
extern std::atomic<int> VivadoInMemoryProjectStepId;
extern std::atomic<int> TransceiversStepId;
extern std::atomic<int> TransceiverSitesStepId;

// Numbers the rows for a run of the given flow (0 netlist, 1 RTL): every id -1 first, then the
// four generation rows 0 to 3; the RTL flow adds constraints 4 and export 5; the netlist flow adds
// insertion 4, probes 5, constraints 6, the design rules check 7 when drcRow is set, and the
// implementation at the next row (8 or 7). Any other flow gets the four generation rows only.
void LayOutStepIds(int flow, bool drcRow);
