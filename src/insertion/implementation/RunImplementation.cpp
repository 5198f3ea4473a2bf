/*
 * Drives one Vivado implementation run: reset it, launch it, then poll its status until it
 * completes, fails or is cancelled. Run sends the commands and WaitForRun does the polling; once
 * the step has started, each return goes through End, which closes the row and passes the code on.
 * A cancel can arrive while events are processed, so m_cancelled is tested again after each Vivado
 * command.
 */
#include "insertion/implementation/RunImplementation.h"

#include "foundation/messages/ReturnMessages.h"
#include "foundation/text/TclQuote.h"
#include "insertion/base/InsertionStepIds.h"
#include "project/CfgDBImplementation.h"
#include "vendortool/link/VivadoIntf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

// Used when the status query itself succeeded but the text it returned reports an error.
constexpr quint32 ImplementationFailed = 0x8003050e;

} // namespace

RunImplementation::RunImplementation() = default;

QString RunImplementation::QuotedRunName() const
{
    // The name is the user's: quoted, so that blanks, brackets or braces in it stay in the name.
    return TclQuote(m_implementation->Current());
}

quint32 RunImplementation::End(Ending ending, quint32 code)
{
    const uint id = uint(ImplementationStepId.load());
    switch (ending) {
    case Done:
        emit ProgressUpdate(id, ProgressDone);
        EndStep(EndDone);
        break;
    case Failed:
        emit ProgressUpdate(id, ProgressStopped);
        EndStep(EndError);
        break;
    case Cancelled:
        emit ProgressUpdate(id, ProgressRange);
        EndStep(EndCancelled);
        break;
    }
    return code;
}

quint32 RunImplementation::Run()
{
    // A disabled implementation returns before StartStep, so its row is never started.
    if (!m_implementation->Enable())
        return 0;
    m_active = true;
    const QString run = QuotedRunName();
    const uint id = uint(ImplementationStepId.load());
    StartStep(id);
    emit ProgressUpdate(id, ProgressBusy);
    // Tested after StartStep, so a cancel made beforehand still shows on the row as cancelled.
    if (m_cancelled)
        return End(Cancelled, 0);

    QString reply;
    qint32 code = m_vivado->Execute(QStringLiteral("reset_run %1").arg(run), &reply, 0);
    // A cancel can itself make the command fail, so the flag decides how the row ends; the code is
    // returned either way.
    if (code != 0)
        return End(m_cancelled ? Cancelled : Failed, quint32(code));
    if (m_cancelled)
        return End(Cancelled, 0);

    QString launch = QStringLiteral("launch_runs %1").arg(run);
    // This choice must match the end WaitForRun looks for: write_bitstream with the option,
    // route_design without it. With it and 8 threads, the command is launch_runs, the quoted name,
    // then "-to_step write_bitstream -jobs 8".
    if (m_implementation->RunBitGen())
        launch += QStringLiteral(" -to_step write_bitstream");
    launch += QStringLiteral(" -jobs %1").arg(QThread::idealThreadCount());
    code = m_vivado->Execute(launch, &reply, 0);
    if (code != 0)
        return End(m_cancelled ? Cancelled : Failed, quint32(code));
    if (m_cancelled)
        return End(Cancelled, 0);

    const quint32 result = WaitForRun();
    if (m_cancelled)
        return End(Cancelled, result);
    return End(result != 0 ? Failed : Done, result);
}

quint32 RunImplementation::WaitForRun()
{
    if (m_cancelled) {
        m_active = false;
        return 0;
    }
    QString last;
    for (;;) {
        // Keep the thread's events flowing: the clock ticks and a cancel request arrives here.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < m_pollMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // The short sleep keeps the wait from occupying a processor core. A cancel received
            // here does not cut the wait short; it is acted on after the next status query.
            QThread::msleep(10);
        }

        QString status;
        quint32 code = quint32(m_vivado->Execute(
            QStringLiteral("get_property STATUS [get_runs %1]").arg(QuotedRunName()), &status, 0));
        bool complete = false;
        // A status is logged and judged only when it changes, so a long stage gives one log line
        // rather than one for each poll.
        if (status != last) {
            last = status;
            EmitLog(status, 0);
            // Errors are tested first, so a text holding both an error and a completion counts as
            // failed.
            if (status.contains(QLatin1String("ERROR")))
                code = ImplementationFailed;
            else if (m_implementation->RunBitGen())
                complete = status.contains(QLatin1String("write_bitstream Complete!"));
            else
                complete = status.contains(QLatin1String("route_design Complete!"));
        }
        if (code != 0) {
            EmitLog(ReturnMessages::instance()->GetMessageWithId(code), 2);
            m_active = false;
            return code;
        }
        // A cancel also returns 0; Run tells it from a completed run by m_cancelled.
        if (complete || m_cancelled) {
            m_active = false;
            return 0;
        }
    }
}

void RunImplementation::Cancel(bool cancel)
{
    const bool active = m_active;
    // Set before the reset is sent, so that a polling loop which sees the run's status change
    // already knows it was cancelled.
    m_cancelled = cancel;
    if (active) {
        QString reply;
        m_vivado->Execute(QStringLiteral("reset_run %1").arg(QuotedRunName()), &reply, 0);
    }
}
