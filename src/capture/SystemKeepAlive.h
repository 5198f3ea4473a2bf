#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class MMRAccess;

// Optional heartbeat to the probe while the link to the core is in use ("KeepAlive = true" in
// DbgCfg.ini): bit 0 of probe register 15 while running, bit 1 set at every tick.
class SystemKeepAlive : public QObject
{
    Q_OBJECT

public:
    static constexpr int PeriodMs = 1000;
    static constexpr quint8 Register = 15;

    explicit SystemKeepAlive(MMRAccess *access, QObject *parent = nullptr);
    // Reads the switch from another file (tests, tools).
    SystemKeepAlive(MMRAccess *access, const QString &iniPath, QObject *parent = nullptr);

    bool Enabled() const { return m_enabled; }
    bool Running() const { return m_running; }
    const QTimer &Timer() const { return m_timer; }
    void SetPeriodMs(int ms) { m_timer.setInterval(ms); }

public slots:
    void Control(bool on, bool clear = false);
    void Timeout();

private:
    void ReadSettings(const QString &iniPath);

    MMRAccess *m_access;
    QTimer m_timer;
    bool m_enabled = false;
    bool m_running = false;
};
