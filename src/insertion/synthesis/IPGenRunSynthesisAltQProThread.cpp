#include "insertion/synthesis/IPGenRunSynthesisAltQProThread.h"

quint32 IPGenRunSynthesisAltQProThread::ExportPartition()
{
    // An argument list, like the Standard export: a tool folder with blanks works here too.
    const QString file = QStringLiteral("%1.qdb").arg(QStringLiteral("vdr_top"));
    return RunExport({QStringLiteral("vdr_top"), QStringLiteral("--export_partition"),
                      QStringLiteral("root_partition"), QStringLiteral("--snapshot"),
                      QStringLiteral("synthesized"), QStringLiteral("--file"), file},
                     file);
}
