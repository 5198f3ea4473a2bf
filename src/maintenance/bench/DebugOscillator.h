#pragma once

#include <QObject>

class Oscillator;
class QLineEdit;
class QPushButton;
class QWidget;

// The "Oscillator" tab: recalls the probe oscillator's factory settings, shows and sets its output
// frequency in MHz.
class DebugOscillator : public QObject
{
    Q_OBJECT
public:
    DebugOscillator(Oscillator *oscillator, QWidget *page);

public slots:
    void RecallFactory();
    void Read();
    void Write();

private:
    Oscillator *m_oscillator;
    QLineEdit *m_value;
    QPushButton *m_read;
    QPushButton *m_write;
};
