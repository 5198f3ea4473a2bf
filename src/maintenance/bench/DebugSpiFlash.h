#pragma once

#include <QObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class SPIFlash;

// The "SPI Flash" tab: writes any file unchanged into the probe's flash, as the factory image (at
// 0) or the application image (at 0x800000), showing the steps and their progress.
class DebugSpiFlash : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 FactoryAddress = 0;
    static constexpr quint32 ApplicationAddress = 0x800000;

    DebugSpiFlash(SPIFlash *flash, QWidget *page);

signals:
    void Log(QString text, uint level);

public slots:
    void ImageFilePressed(bool);
    void FirmwareUpdatePressed(bool);
    void Status(QString text, uint percent);

private:
    SPIFlash *m_flash;
    QComboBox *m_type;
    QLineEdit *m_path;
    QLabel *m_state;
    QPushButton *m_update;
    QProgressBar *m_progress;
};
