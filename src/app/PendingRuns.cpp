/*
 * Holds the program after a script until the runs it started have ended, then gathers what failed.
 * The constructor records how many runs and failures each page already has, and WaitForEnd
 * compares against those counts to tell new ones from old. While it waits, a local event loop is
 * woken by the pages' signals, Settled decides whether it may stop, and TellWhenTriggerAwaited
 * reports a long wait for a trigger. At its end WaitForEnd moves the capture and export counts
 * forward, so the next wait does not take the same ones again.
 */
#include "app/PendingRuns.h"

#include "ui/coreinsertion/run/RunInsertion.h"
#include "ui/debugging/capture/CaptureSettingsWidget.h"
#include "ui/debugging/page/DesignDebugging.h"
#include "ui/debugging/page/DesignDebuggingSingleCaptureUnit.h"

#include <QEventLoop>
#include <QTimer>

namespace {

int s_noticeDelayMs = PendingRuns::kNoticeDelayMs;

} // namespace

void PendingRuns::SetNoticeDelayMs(int ms)
{
    s_noticeDelayMs = ms;
}

PendingRuns::PendingRuns(RunInsertion *insertion, DesignDebugging *debugging, QObject *parent)
    : QObject(parent), m_insertion(insertion), m_debugging(debugging),
      m_insertionRunsBefore(insertion ? insertion->RunsStarted() : 0),
      m_exportFailuresTold(debugging ? debugging->ExportFailures().size() : 0),
      m_runFailuresBefore(debugging ? debugging->RunFailures().size() : 0)
{
    // A tab opened after this point has no entry and is read as 0 later, so its first capture
    // counts as new.
    for (int i = 0; debugging && i < debugging->TabCount(); ++i) {
        if (const DesignDebuggingSingleCaptureUnit *tab = debugging->Tab(i))
            m_captureRunsBefore.insert(tab, tab->CaptureSettings()->RunsStarted());
    }
    m_notice.setSingleShot(true);
    connect(&m_notice, &QTimer::timeout, this, &PendingRuns::TellWhenTriggerAwaited);
}

void PendingRuns::WaitForEnd()
{
    m_failures.clear();
    m_unsaid.clear();
    m_captures.clear();
    m_captureNames.clear();
    m_waitsForInsertion = m_insertion && m_insertion->IsRunning();
    for (int i = 0; m_debugging && i < m_debugging->TabCount(); ++i) {
        DesignDebuggingSingleCaptureUnit *tab = m_debugging->Tab(i);
        // A capture started since the last wait (or since this object was made) that has ended
        // already is told as one that ends during the wait: whether it failed must not depend on how
        // fast it failed.
        const quint64 runs = tab ? tab->CaptureSettings()->RunsStarted() : 0;
        // With 2 runs recorded for an idle tab, a count of 3 takes it in and a count of 2 leaves
        // it out.
        if (tab && (tab->IsRunning() || (runs != 0 && runs != m_captureRunsBefore.value(tab, 0)))) {
            m_captures.append(tab);
            m_captureNames.append(m_debugging->TabName(i));
        }
    }

    QEventLoop loop;
    // Each signal may concern only one of several runs, so all of them are checked again before
    // the loop is left. The loop is also the context object of the connections, which therefore
    // end with it when this call returns.
    const auto check = [this, &loop] {
        if (Settled())
            loop.quit();
    };
    if (m_waitsForInsertion) {
        connect(m_insertion, &RunInsertion::RunEnded, &loop, check);
        // Qt clears QPointers before it emits destroyed, so Settled already sees a deleted page or
        // tab as gone.
        connect(m_insertion, &QObject::destroyed, &loop, check);
    }
    for (const QPointer<DesignDebuggingSingleCaptureUnit> &tab : qAsConst(m_captures)) {
        connect(tab, &DesignDebuggingSingleCaptureUnit::Running, &loop, check);
        connect(tab, &QObject::destroyed, &loop, check);
        connect(tab, &DesignDebuggingSingleCaptureUnit::State, &loop, [this] { TellWhenTriggerAwaited(); });
    }
    m_waited.start();
    // If nothing runs, no end signal would come and the loop would never return, hence the test
    // before it is entered.
    if (!Settled()) {
        TellWhenTriggerAwaited();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    m_notice.stop();
    // An invalid clock makes TellWhenTriggerAwaited return at once outside a wait.
    m_waited.invalidate();

    const bool insertionRan = m_insertion && (m_waitsForInsertion || m_insertion->RunsStarted() != m_insertionRunsBefore);
    // A run the script (or the user) stopped completed what was asked of it, as a stopped capture.
    if (insertionRan && !m_insertion->LastFailure().isEmpty() && !m_insertion->LastRunCancelled())
        m_failures.append(m_insertion->LastFailure());
    // The page has told the captures that failed as they ended.
    const QStringList told = m_debugging ? m_debugging->RunFailures().mid(m_runFailuresBefore) : QStringList();
    // Only the insertion run's failure is in the list at this point; a capture's failure joins
    // below only if the page has not told the same text.
    m_unsaid = m_failures;
    for (int i = 0; i < m_captures.size(); ++i) {
        if (!m_captures.at(i))
            continue;
        // The name is the one noted when the wait began, at the same index as the tab.
        const QString failure = DesignDebugging::RunFailure(m_captureNames.at(i), *m_captures.at(i));
        if (failure.isEmpty())
            continue;
        m_failures.append(failure);
        if (!told.contains(failure))
            m_unsaid.append(failure);
    }
    for (int i = 0; m_debugging && i < m_debugging->TabCount(); ++i) {
        if (const DesignDebuggingSingleCaptureUnit *tab = m_debugging->Tab(i))
            m_captureRunsBefore.insert(tab, tab->CaptureSettings()->RunsStarted());
    }
    if (m_debugging) {
        const QStringList exports = m_debugging->ExportFailures();
        // With 3 failures told before and 5 now, the last two are appended.
        m_failures.append(exports.mid(m_exportFailuresTold));
        m_exportFailuresTold = exports.size();
    }
}

void PendingRuns::StopCaptures()
{
    for (int i = 0; m_debugging && i < m_debugging->TabCount(); ++i) {
        DesignDebuggingSingleCaptureUnit *tab = m_debugging->Tab(i);
        if (tab && tab->IsRunning())
            tab->CaptureSettings()->StopFromScript();
    }
}

void PendingRuns::TellWhenTriggerAwaited()
{
    // The flag is not reset, so one object tells at most once, however many waits it makes.
    if (m_toldWaiting || !m_waited.isValid())
        return;
    // A trigger counts as awaited from the wait's start at the earliest.
    const qint64 waited = m_waited.elapsed();
    qint64 soonest = -1;
    QStringList names;
    for (int i = 0; i < m_captures.size(); ++i) {
        const DesignDebuggingSingleCaptureUnit *tab = m_captures.at(i);
        // A capture the script stopped ends without its trigger.
        if (!tab || !tab->IsRunning() || tab->CaptureSettings()->StopAsked())
            continue;
        const qint64 awaited = tab->CaptureSettings()->TriggerAwaitedMs();
        if (awaited < 0)
            continue;
        // With a delay of 2000 ms, a trigger awaited for 5000 ms and a wait that began 300 ms ago,
        // 1700 ms are left.
        const qint64 left = s_noticeDelayMs - qMin(awaited, waited);
        if (left <= 0)
            names.append(QStringLiteral("\"%1\"").arg(m_captureNames.at(i)));
        else if (soonest < 0 || left < soonest)
            soonest = left;
    }
    if (names.isEmpty()) {
        // The timer is set for the capture that comes due first and restarts if already running.
        // With no capture awaiting its trigger it is not started, and the next State signal leads
        // back here.
        if (soonest >= 0)
            m_notice.start(int(soonest));
        return;
    }
    m_toldWaiting = true;
    emit Waiting(QStringLiteral("The script has ended; the program waits for the %1 of %2, whose trigger has not "
                                "come. To end it sooner, stop the capture in the script (stop_capture) or send the "
                                "program SIGTERM.")
                     .arg(names.size() == 1 ? QStringLiteral("capture") : QStringLiteral("captures"),
                          names.join(QStringLiteral(", "))));
}

bool PendingRuns::Settled() const
{
    // A page or tab that has been deleted leaves a null pointer and counts as ended.
    if (m_waitsForInsertion && m_insertion && m_insertion->IsRunning())
        return false;
    for (const QPointer<DesignDebuggingSingleCaptureUnit> &tab : m_captures) {
        if (tab && tab->IsRunning())
            return false;
    }
    return true;
}
