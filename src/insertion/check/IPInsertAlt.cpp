#include "insertion/check/IPInsertAlt.h"

#include "foundation/ReturnMessages.h"
#include "insertion/base/InsertionStepIds.h"

quint32 IPInsertAlt::CheckConfiguration()
{
    StartStep(CheckConfigurationStepId);
    EmitLog(QStringLiteral("Checking configuration..."), 0);
    emit ProgressUpdate(StepId(), ProgressBusy);

    const quint32 rc = IPInsert::CheckConfiguration();
    if (m_cancelled) {
        emit ProgressUpdate(StepId(), ProgressRange);
        EndStep(EndCancelled);
        return rc;
    }
    if (rc == 0) {
        emit ProgressUpdate(StepId(), ProgressDone);
        EndStep(EndDone);
        return 0;
    }
    emit ProgressUpdate(StepId(), ProgressStopped);
    EndStep(EndError);
    EmitLog(ReturnMessages::instance()->GetMessageWithId(rc), 2, true);
    return rc;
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
