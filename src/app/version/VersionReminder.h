#pragma once

#include <QDateTime>

#include <functional>

// How often a newer release that is already known is shown again: the interval chosen in the
// software-updates dialog (0 always, 1 hour, 1 day, 1 week, 1 month) and the time the dialog was
// last closed, both in the saved settings.
class VersionReminder
{
public:
    using Clock = std::function<QDateTime()>;

    unsigned ReminderInterval() const;
    void SetReminderInterval(unsigned interval);
    // Stores now as "dd MMM yyyy - hh:mm:ss" (English month names, local time).
    void StoreReminderTime();
    bool IsReminderDue() const;

    // The current local time the reminder works with; tests put their own clock in place (an
    // empty one restores the system clock).
    static void SetClock(Clock clock);
    static QDateTime Now();
};
