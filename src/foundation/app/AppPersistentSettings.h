#pragma once

#include <QSettings>

// The user's saved settings (organization "Orvane", application "VELDRIX Dashboard", native format,
// user scope; on Linux the INI file ~/.config/Orvane/VELDRIX Dashboard.conf).
//
// Create one as a local object where a setting is read or written and let it go at the end of the
// function; what it wrote reaches the store when it is destroyed. Never share one between threads.
// Readers ask contains() first and use their own default when the key is absent.
class AppPersistentSettings : public QSettings
{
public:
    AppPersistentSettings();
    ~AppPersistentSettings() override;
};
