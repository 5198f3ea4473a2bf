/*
 * Holds the three widgets of one panel row and passes calls on to them. Checked and running are
 * not stored separately but read from the check box and the indicator, so those widgets are the
 * only record of the row's state.
 */
#include "ui/debugging/capture/MultipleCaptureWidgetItem.h"

#include "probe/widgets/CircularProgressIndicator.h"

#include <QCheckBox>
#include <QLabel>

MultipleCaptureWidgetItem::MultipleCaptureWidgetItem()
    : m_checkBox(new QCheckBox), m_stateLabel(new QLabel), m_indicator(new CircularProgressIndicator)
{
    m_indicator->setAnimationDelay(40);
    m_indicator->setDisplayedWhenStopped(false);
    m_indicator->setColor(Qt::darkGray);
    // A long state wraps in the narrow list rather than being cut.
    m_stateLabel->setWordWrap(true);
    // setChecked does not emit clicked, so SetChecked leaves Enabled silent and only a click is
    // reported.
    connect(m_checkBox, &QCheckBox::clicked, this, &MultipleCaptureWidgetItem::Enabled);
}

// Has to run while the widgets still exist, before a parent that the grid gave them deletes them.
MultipleCaptureWidgetItem::~MultipleCaptureWidgetItem()
{
    delete m_checkBox;
    delete m_stateLabel;
    delete m_indicator;
}

void MultipleCaptureWidgetItem::SetChecked(bool checked)
{
    m_checkBox->setChecked(checked);
}

bool MultipleCaptureWidgetItem::IsChecked() const
{
    return m_checkBox->isChecked();
}

void MultipleCaptureWidgetItem::SetText(const QString &text)
{
    m_checkBox->setText(text);
}

void MultipleCaptureWidgetItem::SetState(const QString &text)
{
    m_stateLabel->setText(text);
}

bool MultipleCaptureWidgetItem::IsRunning() const
{
    return m_indicator != nullptr && m_indicator->IsRunning();
}
