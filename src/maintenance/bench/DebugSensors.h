#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class ProbeSensors;
class QComboBox;
class QLineEdit;
class QWidget;

// The "Sensors" tab: FPGA and board temperatures and the FPGA's supplies, on request or every
// second while the tab is shown in "Continuous" mode. A reading that failed shows "error".
class DebugSensors : public QObject
{
    Q_OBJECT
public:
    static constexpr int RefreshMs = 1000;
    static constexpr int ContinuousMode = 1;

    DebugSensors(ProbeSensors *sensors, QWidget *page);

    bool IsPolling() const { return m_timer.isActive(); }

    // The display texts of one reading, or "error" for a failed one.
    static QString TemperatureText(quint32 status, float celsius);
    static QString BoardTemperatureText(quint32 status, int celsius);
    static QString SupplyText(quint32 status, float volts);

public slots:
    void SetActive(bool active);
    void SetMode(int mode);
    void Update();
    void TimerTimeout();
    void ModeChanged(int mode);
    void RefreshPressed();

private:
    ProbeSensors *m_sensors;
    QTimer m_timer;
    QComboBox *m_mode;
    QLineEdit *m_fpga;
    QLineEdit *m_device;
    QLineEdit *m_vccInt;
    QLineEdit *m_vccBram;
    QLineEdit *m_vccAux;
};
