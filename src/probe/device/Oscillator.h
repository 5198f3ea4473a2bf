#pragma once

#include "probe/access/I2CControlWord.h"
#include "probe/device/OscillatorRegisters.h"

#include <QList>
#include <QObject>
#include <QString>

class I2CMaster;

// The probe's programmable reference-clock oscillator (I2C switch channel 7, address 0x55):
// factory recall, which also derives the crystal frequency, and programming of an output
// frequency through a search of its dividers. Runs on the caller's thread; pending events run
// between the steps.
class Oscillator : public QObject
{
    Q_OBJECT
public:
    static constexpr quint8 Channel = 7;
    static constexpr quint32 RecallFailed = 0x80020F02;
    static constexpr quint32 RecallPollFailed = 0x80020F03;
    static constexpr quint32 ReadFailed = 0x80020F04;
    static constexpr quint32 NoDividers = 0xFFFFFFFF;
    // How long the factory recall may take before it counts as failed.
    static constexpr int RecallTimeoutMs = 1000;
    // Pause after a new frequency was written, for the output to settle.
    static constexpr int SettleMs = 10;

    explicit Oscillator(I2CMaster *master, QObject *parent = nullptr);

    void SetRecallTimeoutMs(int ms) { m_recallTimeoutMs = ms; }
    void SetSettleMs(int ms) { m_settleMs = ms; }

    // Factory recall, then 125 MHz.
    quint32 Init();
    quint32 RecallFactory();
    // Needs an earlier recall (ReadFailed otherwise, with nothing sent). NoDividers when no
    // divider pair reaches the frequency; the I2C status otherwise.
    quint32 SetFrequency(const QString &mhz);
    QString FrequencyText() const;

    bool HasCrystal() const { return m_crystalKnown; }
    double CrystalFrequency() const { return m_crystalMHz; }
    double DcoFrequency() const { return m_dcoMHz; }
    const OscillatorRegisters &NewRegisters() const { return m_new; }

signals:
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

private:
    quint32 ReadDividers(OscillatorRegisters *out);
    bool SearchDividers(double f);
    quint32 Transfer(QList<I2CControlWord> &words, QList<quint8> *read);

    I2CMaster *m_master;
    const double m_dcoMin = 4850.0;
    const double m_dcoMax = 5670.0;
    const double m_factoryMHz = 100.0;
    OscillatorRegisters m_current;
    OscillatorRegisters m_new;
    double m_crystalMHz = 0.0;
    bool m_crystalKnown = false;
    double m_dcoMHz = 0.0;
    double m_targetMHz = 0.0;
    int m_recallTimeoutMs = RecallTimeoutMs;
    int m_settleMs = SettleMs;
};
