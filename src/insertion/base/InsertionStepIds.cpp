/*
 * Keeps the row numbers as process-wide atomics, so a step on another thread can read its id
 * without a lock. The stores in LayOutStepIds are separate: a reader in the middle of it may meet
 * -1 or a mix of old and new rows, so the layout has to be complete before steps report.
 */
#include "insertion/base/InsertionStepIds.h"

#include <initializer_list>

std::atomic<int> CheckConfigurationStepId{0};
std::atomic<int> MemoriesStepId{-1};
std::atomic<int> ConfigureCoreStepId{-1};
std::atomic<int> SynthesisStepId{-1};
std::atomic<int> ConstraintsStepId{-1};
std::atomic<int> ExportFilesStepId{-1};
std::atomic<int> InsertCoreStepId{-1};
std::atomic<int> ConnectProbesStepId{-1};
std::atomic<int> DrcCheckStepId{-1};
std::atomic<int> ImplementationStepId{-1};
std::atomic<int> VivadoShellStepId{-1};
std::atomic<int> VivadoProjectStepId{-1};
std::atomic<int> VivadoInMemoryProjectStepId{-1};
std::atomic<int> TransceiversStepId{-1};
std::atomic<int> TransceiverSitesStepId{-1};

void LayOutStepIds(int flow, bool drcRow)
{
    // Without clearing first, an RTL run after a netlist run would still have InsertCoreStepId at
    // 4, the row its constraints now take.
    for (std::atomic<int> *id :
         {&CheckConfigurationStepId, &MemoriesStepId, &ConfigureCoreStepId, &SynthesisStepId,
          &ConstraintsStepId, &ExportFilesStepId, &InsertCoreStepId, &ConnectProbesStepId,
          &DrcCheckStepId, &ImplementationStepId, &VivadoShellStepId, &VivadoProjectStepId,
          &VivadoInMemoryProjectStepId, &TransceiversStepId, &TransceiverSitesStepId})
        *id = -1;

    int row = 0;
    for (std::atomic<int> *id : {&CheckConfigurationStepId, &MemoriesStepId, &ConfigureCoreStepId,
                                 &SynthesisStepId})
        *id = row++;
    if (flow == 1) {
        ConstraintsStepId = row++;
        ExportFilesStepId = row++;
    } else if (flow == 0) {
        InsertCoreStepId = row++;
        ConnectProbesStepId = row++;
        ConstraintsStepId = row++;
        if (drcRow)
            DrcCheckStepId = row++;
        ImplementationStepId = row++;
    }
}
