#pragma once

#include <QString>
#include <QWidget>

class QLabel;
namespace Ui {
class StatusIndicators;
}

// The status-bar strip of the main window: the project's flow, whether a probe is connected and
// whether the link to the debug core in the FPGA is up.
class StatusIndicators : public QWidget
{
    Q_OBJECT

public:
    explicit StatusIndicators(QWidget *parent = nullptr);
    ~StatusIndicators() override;

    bool IsFpgaConnected() const { return m_fpgaConnected; }

    QLabel *FlowLabel() const;
    QLabel *ProbeIcon() const;
    QLabel *FpgaLinkIcon() const;

public slots:
    // "<name> flow", or "No flow defined" for an empty name.
    void SetFlowType(const QString &name);
    // A disconnected probe also takes the FPGA link down.
    void SetDeviceConnected(bool connected);
    void SetFpgaConnected(bool connected);
    // The Vivado link's state is not shown in the strip.
    void SetVivadoConnected(bool connected, const QString &text = QString(), bool flag = false);

private:
    Ui::StatusIndicators *ui;
    bool m_fpgaConnected = false;
};
