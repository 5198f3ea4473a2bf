/*
 * Decides whether a known release should be shown again, by comparing the stored time of the last
 * dialog with the present. The objects hold no state: interval and time are read from the settings
 * on each call, so temporary instances work alike. The clock is shared by the whole process.
 */
#include "app/version/VersionReminder.h"

#include "foundation/app/AppPersistentSettings.h"

#include <QLocale>
#include <QStringList>

namespace {

const char *const kIntervalKey = "Version/Reminder/Interval";
const char *const kLastKey = "Version/Reminder/Last";
const unsigned kDefaultInterval = 3;

VersionReminder::Clock &ClockInUse()
{
    static VersionReminder::Clock clock;
    return clock;
}

} // namespace

void VersionReminder::SetClock(Clock clock)
{
    ClockInUse() = std::move(clock);
}

QDateTime VersionReminder::Now()
{
    // An empty std::function tests false, which selects the system clock.
    return ClockInUse() ? ClockInUse()() : QDateTime::currentDateTime();
}

unsigned VersionReminder::ReminderInterval() const
{
    AppPersistentSettings settings;
    return settings.contains(QLatin1String(kIntervalKey))
               ? settings.value(QLatin1String(kIntervalKey)).toUInt()
               : kDefaultInterval;
}

void VersionReminder::SetReminderInterval(unsigned interval)
{
    AppPersistentSettings settings;
    settings.setValue(QLatin1String(kIntervalKey), interval);
}

void VersionReminder::StoreReminderTime()
{
    // Taken once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = Now();
    // The C locale keeps month names independent of the user's language, so the text can still be
    // read after that changes.
    const QLocale c = QLocale::c();
    AppPersistentSettings settings;
    settings.setValue(QLatin1String(kLastKey),
                      c.toString(now.date(), QStringLiteral("dd MMM yyyy")) +
                          QStringLiteral(" - ") +
                          c.toString(now.time(), QStringLiteral("hh:mm:ss")));
}

bool VersionReminder::IsReminderDue() const
{
    QString last;
    {
        AppPersistentSettings settings;
        if (!settings.contains(QLatin1String(kLastKey)))
            return true;
        last = settings.value(QLatin1String(kLastKey)).toString();
    }
    const QStringList parts = last.split(QStringLiteral(" - "));
    // A missing or misshapen entry counts as due.
    if (parts.size() != 2)
        return true;
    const QLocale c = QLocale::c();
    const QDate date = c.toDate(parts.at(0), QStringLiteral("d MMM yyyy"));
    const QTime time = c.toTime(parts.at(1), QStringLiteral("hh:mm:ss"));
    const QDateTime now = Now();
    const qint64 days = date.isValid() ? date.daysTo(now.date()) : 0;
    const int seconds = time.isValid() ? time.secsTo(now.time()) : 0;
    switch (ReminderInterval()) {
    case 1:
        return seconds > 7199;
    case 2:
        // Calendar days count, not spans of 24 hours: a dialog closed at 23:59 is due again at
        // 00:01.
        return days > 0;
    case 3:
        // Closed on 1 May, the dialog is due again from 8 May, when the difference reaches 7.
        return days > 6;
    case 4:
        return days > 29;
    // Covers 0, the choice to be reminded always, and values outside the list.
    default:
        return true;
    }
}
