/*
 * Connects the page's oscillator widgets to the probe's oscillator. The Read and Write buttons
 * stay disabled until RecallFactory succeeds; it then shows the frequency and enables both. The
 * value field is used in both directions: Read fills it and Write sends its text.
 */
#include "maintenance/bench/DebugOscillator.h"

#include "probe/device/Oscillator.h"

#include <QLineEdit>
#include <QPushButton>

DebugOscillator::DebugOscillator(Oscillator *oscillator, QWidget *page)
    : m_oscillator(oscillator), m_value(page->findChild<QLineEdit *>("oscValue_lineEdit")),
      m_read(page->findChild<QPushButton *>("oscRead_pushButton")),
      m_write(page->findChild<QPushButton *>("oscWrite_pushButton"))
{
    connect(page->findChild<QPushButton *>("recallFactory_pushButton"), &QPushButton::clicked, this,
            &DebugOscillator::RecallFactory);
    connect(m_read, &QPushButton::clicked, this, &DebugOscillator::Read);
    connect(m_write, &QPushButton::clicked, this, &DebugOscillator::Write);
    connect(m_value, &QLineEdit::returnPressed, this, &DebugOscillator::Write);
    // Placeholder until a successful recall or a read supplies a frequency.
    m_value->setText(QStringLiteral("???"));
    m_read->setEnabled(false);
    m_write->setEnabled(false);
}

void DebugOscillator::RecallFactory()
{
    // A failed recall leaves the field and both buttons as they were.
    if (m_oscillator->RecallFactory() != 0)
        return;
    Read();
    m_read->setEnabled(true);
    m_write->setEnabled(true);
}

void DebugOscillator::Read()
{
    m_value->setText(m_oscillator->FrequencyText());
}

void DebugOscillator::Write()
{
    // The oscillator reports a frequency it cannot reach itself.
    m_oscillator->SetFrequency(m_value->text());
}
