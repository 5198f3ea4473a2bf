/*
 * Reads the probe's temperatures and supply voltages and shows them as text. Update does the work
 * for both the Refresh button and the timer. The timer runs in continuous mode and is controlled
 * from two sides: SetActive when the tab is shown or hidden, and SetMode when the mode box
 * changes. The static text functions turn a status and a value into display text.
 */
#include "maintenance/bench/DebugSensors.h"

#include "maintenance/ProbeSensors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace {

const QString Error = QStringLiteral("error");

} // namespace

DebugSensors::DebugSensors(ProbeSensors *sensors, QWidget *page)
    : m_sensors(sensors), m_mode(page->findChild<QComboBox *>("refreshMode_comboBox")),
      m_fpga(page->findChild<QLineEdit *>("tempFPGA_lineEdit")),
      m_device(page->findChild<QLineEdit *>("tempDevice_lineEdit")),
      m_vccInt(page->findChild<QLineEdit *>("vccInt_lineEdit")),
      m_vccBram(page->findChild<QLineEdit *>("vccBRAM_lineEdit")),
      m_vccAux(page->findChild<QLineEdit *>("vccAux_lineEdit"))
{
    connect(&m_timer, &QTimer::timeout, this, &DebugSensors::TimerTimeout);
    connect(m_mode, qOverload<int>(&QComboBox::currentIndexChanged), this, &DebugSensors::ModeChanged);
    connect(page->findChild<QPushButton *>("refresh_pushButton"), &QPushButton::clicked, this,
            &DebugSensors::RefreshPressed);
}

QString DebugSensors::TemperatureText(quint32 status, float celsius)
{
    if (status != 0)
        return Error;
    // Truncated toward zero to tenths, below zero too.
    const double tenths = std::trunc(double(celsius) * 10);
    // Worked example: 45.67 becomes 456.7, is cut to 456 and shows as "45.6 °C"; -3.19 shows as
    // "-3.1 °C". The 'g' format drops a trailing zero, so 45.0 shows as "45 °C".
    return QStringLiteral("%1 °C").arg(QString::number(tenths / 10, 'g', 6));
}

QString DebugSensors::BoardTemperatureText(quint32 status, int celsius)
{
    return status != 0 ? Error : QStringLiteral("%1 °C").arg(celsius);
}

QString DebugSensors::SupplyText(quint32 status, float volts)
{
    // Volts become millivolts with at most six significant digits, so 1.8 shows as "1800 mV".
    return status != 0 ? Error : QStringLiteral("%1 mV").arg(QString::number(double(volts * 1000), 'g', 6));
}

void DebugSensors::SetActive(bool active)
{
    // Showing the tab resumes polling if the box is still on continuous; the first refresh comes
    // one full interval later.
    if (active && m_mode->currentIndex() == ContinuousMode)
        m_timer.start(RefreshMs);
    else
        m_timer.stop();
}

void DebugSensors::SetMode(int mode)
{
    if (mode == ContinuousMode)
        m_timer.start(RefreshMs);
    else
        m_timer.stop();
}

void DebugSensors::ModeChanged(int mode)
{
    SetMode(mode);
}

void DebugSensors::Update()
{
    // The zeros are never displayed for a failed reading, as the text functions look at the status
    // first. Each reading keeps its own status, so one failure leaves the other fields usable.
    float fpga = 0;
    const quint32 fpgaStatus = m_sensors->FpgaTemperature(&fpga);
    int board = 0;
    const quint32 boardStatus = m_sensors->DeviceTemperature(&board);
    float vccInt = 0, vccBram = 0, vccAux = 0;
    const quint32 vccIntStatus = m_sensors->VccInt(&vccInt);
    const quint32 vccBramStatus = m_sensors->VccBram(&vccBram);
    const quint32 vccAuxStatus = m_sensors->VccAux(&vccAux);
    m_fpga->setText(TemperatureText(fpgaStatus, fpga));
    m_device->setText(BoardTemperatureText(boardStatus, board));
    m_vccInt->setText(SupplyText(vccIntStatus, vccInt));
    m_vccBram->setText(SupplyText(vccBramStatus, vccBram));
    m_vccAux->setText(SupplyText(vccAuxStatus, vccAux));
}

void DebugSensors::TimerTimeout()
{
    Update();
}

void DebugSensors::RefreshPressed()
{
    Update();
}
