/*
 * Drives the fan from a page of widgets and shows its tachometer. The constructor looks the
 * widgets up by object name, wires them to the slots, and starts with the PWM controls disabled
 * and the fan in mode 0. Mode and duty cycle go straight to the fan when a widget changes, while
 * the tachometer is read on a timer that the checkable polling button starts and stops.
 */
#include "maintenance/bench/DebugFan.h"

#include "probe/device/Fan.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

DebugFan::DebugFan(Fan *fan, QWidget *page)
    : m_fan(fan), m_page(page), m_speed(page->findChild<QLineEdit *>("fanSpeed_lineEdit")),
      m_polling(page->findChild<QPushButton *>("startStopTachPolling_pushButton")),
      m_tach(page->findChild<QLabel *>("fanTachValue_label"))
{
    m_timer.setInterval(TachPollMs);
    connect(&m_timer, &QTimer::timeout, this, &DebugFan::TachPollingTimeout);
    connect(page->findChild<QComboBox *>("fanMode_comboBox"), qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DebugFan::ComboBoxIndexChanged);
    connect(m_speed, &QLineEdit::returnPressed, this, &DebugFan::ReturnPressed);
    connect(page->findChild<QSlider *>("fanSpeed_horizontalSlider"), &QSlider::valueChanged, this,
            &DebugFan::SliderValueChanged);
    m_polling->setCheckable(true);
    connect(m_polling, &QPushButton::clicked, this, &DebugFan::EnableTachPolling);
    EnablePwmControls(false);
    m_fan->SetMode(0);
}

void DebugFan::EnablePwmControls(bool on)
{
    // The page must hold a widget under each of these names, as the lookup result is used
    // directly.
    for (const char *name : {"fanSpeed_label", "fanSpeed_lineEdit", "fanDutyCycle_label", "fanSpeed_horizontalSlider"})
        m_page->findChild<QWidget *>(name)->setEnabled(on);
}

void DebugFan::ComboBoxIndexChanged(int index)
{
    EnablePwmControls(index == PwmMode);
    m_fan->SetMode(quint8(index));
}

void DebugFan::ReturnPressed()
{
    m_fan->SetDutyCycle(quint8(m_speed->text().toUInt()));
}

void DebugFan::SliderValueChanged(int value)
{
    // Setting the text does not emit returnPressed, so a slider move sends the duty cycle once.
    m_speed->setText(QString::number(value));
    m_fan->SetDutyCycle(quint8(value));
}

void DebugFan::EnableTachPolling(bool on)
{
    m_polling->setText(on ? QStringLiteral("Stop Polling") : QStringLiteral("Start Polling"));
    if (on)
        m_timer.start();
    else
        m_timer.stop();
}

void DebugFan::TachPollingTimeout()
{
    // A failed read leaves the last good value on the label.
    QString text;
    if (m_fan->TachText(&text) == 0)
        m_tach->setText(text);
}
