/*
 * Builds the quartus_cdb arguments that export the partition "Top" after synthesis, and leaves
 * running the tool to RunExport.
 */
#include "insertion/synthesis/IPGenRunSynthesisAltQStdThread.h"

quint32 IPGenRunSynthesisAltQStdThread::ExportPartition()
{
    // The name is relative to the working folder and is used twice: the tool writes it, and
    // RunExport then looks for it there.
    const QString file = QStringLiteral("%1.qxp").arg(QStringLiteral("vdr_top"));
    return RunExport({QStringLiteral("vdr_top"),
                      QStringLiteral("--incremental_compilation_export=%1").arg(file),
                      QStringLiteral("--incremental_compilation_export_partition_name=Top"),
                      QStringLiteral("--incremental_compilation_export_post_synth=on"),
                      QStringLiteral("--incremental_compilation_export_post_fit=on"),
                      QStringLiteral("--incremental_compilation_export_routing=off"),
                      QStringLiteral("--incremental_compilation_export_flatten=on")},
                     file);
}
