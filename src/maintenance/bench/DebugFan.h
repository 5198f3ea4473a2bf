/*
 * Declares the object behind the fan page, which holds the polling timer as a member, so that
 * polling ends with the object.
 */
#pragma once

#include <QObject>
#include <QTimer>

class Fan;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

// The "Fan" tab: fan mode, PWM duty cycle and the polled tachometer.
class DebugFan : public QObject
{
    Q_OBJECT
public:
    static constexpr int TachPollMs = 250;
    // Index of the mode box entry that enables the duty cycle controls; the same number is sent to
    // the fan as its mode.
    static constexpr int PwmMode = 3;

    DebugFan(Fan *fan, QWidget *page);

    bool IsPolling() const { return m_timer.isActive(); }

public slots:
    void ComboBoxIndexChanged(int index);
    void ReturnPressed();
    void SliderValueChanged(int value);
    void EnableTachPolling(bool on);
    void TachPollingTimeout();

private:
    void EnablePwmControls(bool on);

    Fan *m_fan;
    QTimer m_timer;
    QWidget *m_page;
    QLineEdit *m_speed;
    QPushButton *m_polling;
    QLabel *m_tach;
};
