/*
 * Runs the clock behind a step's row and turns the step's end into a last status text. StartStep
 * stores the row id and creates the timer, TimerTimeout counts and reports each tick, and EndStep
 * removes the timer before it emits the final text, so no later tick overwrites it. Log lines take
 * a separate path through EmitLog, which needs no running row.
 */
#include "insertion/base/IpInsertBase.h"

#include <QTimer>

IpInsertBase::IpInsertBase()
    : QObject(nullptr)
{
}

IpInsertBase::~IpInsertBase()
{
    delete m_timer;
}

QString IpInsertBase::FormatElapsed(int seconds)
{
    // For 3725 seconds: hours 1, minutes 62 - 60 = 2, seconds 5, shown as "1:02:05".
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 - hours * 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void IpInsertBase::RelayChildSignals(IpInsertBase *child, IpInsertBase *parent)
{
    connect(child, &IpInsertBase::ProgressUpdate, parent, &IpInsertBase::ProgressUpdate);
    connect(child, &IpInsertBase::StatusUpdate, parent, &IpInsertBase::StatusUpdate);
    connect(child, &IpInsertBase::SetStatusMessage, parent, &IpInsertBase::SetStatusMessage);
    connect(child, &IpInsertBase::Log, parent, &IpInsertBase::Log);
}

quint32 IpInsertBase::LogWriteFailure(quint32 code, const QString &why)
{
    if (!why.isEmpty())
        EmitLog(why, 2, false);
    return code;
}

void IpInsertBase::EmitLog(const QString &text, uint type, bool msgBox)
{
    // An empty folder must not reach replace(): Qt finds an empty string at every position and
    // would put a "." around each character.
    if (m_folder.isEmpty() || !text.contains(m_folder)) {
        emit Log(text, type, msgBox);
        return;
    }
    QString shortened = text;
    shortened.replace(m_folder, QStringLiteral("."));
    emit Log(shortened, type, msgBox);
}

void IpInsertBase::TimerTimeout()
{
    ++m_elapsed;
    emit StatusUpdate(m_stepId, FormatElapsed(m_elapsed));
}

void IpInsertBase::StartStep(uint stepId)
{
    m_stepId = stepId;
    delete m_timer;
    m_timer = new QTimer;
    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, &IpInsertBase::TimerTimeout);
    // The direct call below increments before it reports, so starting at -1 makes the first text
    // 0:00:00.
    m_elapsed = -1;
    TimerTimeout();
    m_timer->start();
}

void IpInsertBase::EndStep(uint kind)
{
    if (m_timer) {
        m_timer->stop();
        disconnect(m_timer, &QTimer::timeout, this, &IpInsertBase::TimerTimeout);
        delete m_timer;
        m_timer = nullptr;
    }
    QString text;
    switch (kind) {
    case EndDone:
        text = QStringLiteral("Done");
        break;
    case EndError:
        text = QStringLiteral("Error");
        break;
    case EndCancelled:
        text = QStringLiteral("Cancelled");
        break;
    case EndSkipped:
        emit StatusUpdate(m_stepId, QStringLiteral("Skipped"));
        return;
    default:
        return;
    }
    // The count is still -1 when no row was ever started; qMax shows that as 0:00:00.
    emit StatusUpdate(m_stepId, QStringLiteral("%1 (%2)").arg(text, FormatElapsed(qMax(m_elapsed, 0))));
}

void IpInsertBase::SkipUsedCache(uint stepId)
{
    emit StatusUpdate(stepId, QStringLiteral("Skipped : used cache"));
}
