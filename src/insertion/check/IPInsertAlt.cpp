#include "insertion/check/IPInsertAlt.h"

#include "insertion/base/InsertionStepIds.h"

quint32 IPInsertAlt::CheckConfiguration()
{
    StartStep(CheckConfigurationStepId);
    EmitLog(QStringLiteral("Checking configuration..."), 0);
    emit ProgressUpdate(StepId(), ProgressBusy);

    return EndCheckStep(IPInsert::CheckConfiguration());
}

quint32 IPInsertAlt::Insert(const QString &coreNetlist)
{
    Q_UNUSED(coreNetlist)
    return 0;
}

void IPInsertAlt::SetCancelled(bool cancelled)
{
    Q_UNUSED(cancelled)
}
