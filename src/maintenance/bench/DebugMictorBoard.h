#pragma once

#include <QObject>
#include <QString>

class MMRAccess;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class SPIFlash;

// The "Mictor Board" tab: writes a configuration file into the Mictor board's flash, which the
// probe's SPI reaches while register 48 bit 14 is set.
class DebugMictorBoard : public QObject
{
    Q_OBJECT
public:
    static constexpr quint8 SelectRegister = 48;
    static constexpr quint16 MictorSelectBit = 0x4000;

    DebugMictorBoard(MMRAccess *access, SPIFlash *flash, QWidget *page);

    void SetMictorSelect(bool on);

public slots:
    void SelectFile();
    void Configure();
    void Status(QString text, uint percent);

private:
    // Back to idle: the probe's own flash selected again, flash reads allowed, Configure enabled.
    void Finish();

    MMRAccess *m_access;
    SPIFlash *m_flash;
    QWidget *m_page;
    QLineEdit *m_path;
    QPushButton *m_configure;
    QLabel *m_status;
    QProgressBar *m_progress;
    QString m_file;
    bool m_configuring = false;
};
