/*
 * Waits in a local event loop that a repeating timer ends, once the condition holds or the
 * deadline has passed.
 */
#include "foundation/app/ServeEventsUntil.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// How often done is asked.
constexpr int kPollMs = 5;

} // namespace

bool ServeEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    // With 0 the deadline has already passed, so the first tick ends the loop.
    const QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(timeoutMs));
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&done, &loop, &deadline] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(kPollMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Asked again because the loop may have ended on the deadline alone.
    return done();
}
