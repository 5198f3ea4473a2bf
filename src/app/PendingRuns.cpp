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
      m_exportFailuresTold(debugging ? debugging->ExportFailures().size() : 0)
{
}

void PendingRuns::WaitForEnd()
{
    m_failures.clear();
    m_captures.clear();
    m_captureNames.clear();
    m_waitsForInsertion = m_insertion && m_insertion->IsRunning();
    for (int i = 0; m_debugging && i < m_debugging->TabCount(); ++i) {
        DesignDebuggingSingleCaptureUnit *tab = m_debugging->Tab(i);
        if (tab && tab->IsRunning()) {
            m_captures.append(tab);
            m_captureNames.append(m_debugging->TabName(i));
        }
    }

    QEventLoop loop;
    const auto check = [this, &loop] {
        if (Settled())
            loop.quit();
    };
    if (m_waitsForInsertion) {
        connect(m_insertion, &RunInsertion::RunEnded, &loop, check);
        connect(m_insertion, &QObject::destroyed, &loop, check);
    }
    for (const QPointer<DesignDebuggingSingleCaptureUnit> &tab : qAsConst(m_captures)) {
        connect(tab, &DesignDebuggingSingleCaptureUnit::Running, &loop, check);
        connect(tab, &QObject::destroyed, &loop, check);
        connect(tab, &DesignDebuggingSingleCaptureUnit::State, &loop, [this] { TellWhenTriggerAwaited(); });
    }
    m_noticeDue = false;
    QTimer notice;
    notice.setSingleShot(true);
    connect(&notice, &QTimer::timeout, &loop, [this] {
        m_noticeDue = true;
        TellWhenTriggerAwaited();
    });
    if (!Settled()) {
        notice.start(s_noticeDelayMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    const bool insertionRan = m_insertion && (m_waitsForInsertion || m_insertion->RunsStarted() != m_insertionRunsBefore);
    // A run the script (or the user) stopped completed what was asked of it, as a stopped capture.
    if (insertionRan && !m_insertion->LastFailure().isEmpty() && !m_insertion->LastRunCancelled())
        m_failures.append(m_insertion->LastFailure());
    for (int i = 0; i < m_captures.size(); ++i) {
        if (!m_captures.at(i))
            continue;
        const CaptureSettingsWidget *panel = m_captures.at(i)->CaptureSettings();
        const QString status = panel->PlainStatusText();
        const bool stopped = panel->StopAsked() && status.startsWith(QLatin1String("Aborted"));
        if (status != QLatin1String("Done") && !stopped)
            m_failures.append(
                QStringLiteral("The capture of \"%1\" ended with the status \"%2\".").arg(m_captureNames.at(i), status));
    }
    if (m_debugging) {
        const QStringList exports = m_debugging->ExportFailures();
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
    if (m_toldWaiting || !m_noticeDue)
        return;
    QStringList names;
    for (int i = 0; i < m_captures.size(); ++i) {
        const DesignDebuggingSingleCaptureUnit *tab = m_captures.at(i);
        // A capture the script stopped ends without its trigger.
        if (tab && tab->IsRunning() && !tab->CaptureSettings()->StopAsked() &&
            tab->CaptureSettings()->PlainStatusText() == QLatin1String("Waiting for trigger"))
            names.append(QStringLiteral("\"%1\"").arg(m_captureNames.at(i)));
    }
    if (names.isEmpty())
        return;
    m_toldWaiting = true;
    emit Waiting(QStringLiteral("The script has ended; the program waits for the %1 of %2, whose trigger has not "
                                "come. To end it sooner, stop the capture in the script (stop_capture) or send the "
                                "program SIGTERM.")
                     .arg(names.size() == 1 ? QStringLiteral("capture") : QStringLiteral("captures"),
                          names.join(QStringLiteral(", "))));
}

bool PendingRuns::Settled() const
{
    if (m_waitsForInsertion && m_insertion && m_insertion->IsRunning())
        return false;
    for (const QPointer<DesignDebuggingSingleCaptureUnit> &tab : m_captures) {
        if (tab && tab->IsRunning())
            return false;
    }
    return true;
}
