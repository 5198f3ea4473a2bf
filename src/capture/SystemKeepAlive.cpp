/*
 * Runs a periodic probe write between Control(true) and Control(false), provided the ini switch
 * enables it. The switch is read once at construction; when it is missing or off, Control does
 * nothing.
 */
#include "capture/SystemKeepAlive.h"

#include "foundation/app/DbgCfgIni.h"
#include "probe/access/MMRAccess.h"

SystemKeepAlive::SystemKeepAlive(MMRAccess *access, QObject *parent)
    : SystemKeepAlive(access, DbgCfgIni::DefaultPath(), parent)
{
}

SystemKeepAlive::SystemKeepAlive(MMRAccess *access, const QString &iniPath, QObject *parent)
    : QObject(parent), m_access(access), m_timer(this)
{
    m_timer.setInterval(PeriodMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &SystemKeepAlive::Timeout);
    ReadSettings(iniPath);
}

void SystemKeepAlive::ReadSettings(const QString &iniPath)
{
    m_enabled = DbgCfgIni(iniPath).Switch("KeepAlive", DbgCfgIni::KeyMatch::Containment).value_or(false);
}

void SystemKeepAlive::Control(bool on, bool clear)
{
    if (!m_enabled)
        return;
    if (on) {
        // A repeated start returns here, so it neither restarts the timer's interval nor writes
        // bit 0 again.
        if (m_running)
            return;
        m_running = true;
        m_timer.start();
        if (m_access != nullptr)
            m_access->Write(Register, 1, 1);
        return;
    }
    if (!m_running)
        return;
    m_running = false;
    m_timer.stop();
    // Without clear, bit 0 stays set in the probe after the timer stops.
    if (clear && m_access != nullptr)
        m_access->Write(Register, 0, 1);
}

void SystemKeepAlive::Timeout()
{
    // The mask of 2 leaves the running flag in bit 0 alone.
    if (m_enabled && m_access != nullptr)
        m_access->Write(Register, 2, 2);
}
