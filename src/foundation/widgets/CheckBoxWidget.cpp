/*
 * Wraps a check box without margins and passes its click on as a signal that carries the wrapper's
 * position.
 */
#include "foundation/widgets/CheckBoxWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>

CheckBoxWidget::CheckBoxWidget(QWidget *parent) : QWidget(parent), m_checkBox(new QCheckBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_checkBox);
    // clicked, unlike toggled, stays silent on setChecked, so SetChecked never causes Clicked.
    connect(m_checkBox, &QCheckBox::clicked, this, &CheckBoxWidget::ClickedSlot);
}

void CheckBoxWidget::SetChecked(bool checked)
{
    m_checkBox->setChecked(checked);
}

bool CheckBoxWidget::IsChecked() const
{
    return m_checkBox->isChecked();
}

void CheckBoxWidget::ClickedSlot()
{
    emit Clicked(pos());
}
