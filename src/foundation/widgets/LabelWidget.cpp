/*
 * Wraps a label whose text, italics and centring are all applied in SetText, which stores the text
 * without tags.
 */
#include "foundation/widgets/LabelWidget.h"

#include <QLabel>
#include <QVBoxLayout>

LabelWidget::LabelWidget(QWidget *parent) : QWidget(parent), m_label(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label->setContentsMargins(3, 0, 0, 0);
    m_label->setMargin(0);
    layout->addWidget(m_label);
}

void LabelWidget::SetText(const QString &text)
{
    m_text = text;
    m_label->setTextFormat(Qt::RichText);
    m_label->setAlignment(m_centered ? Qt::AlignCenter : Qt::AlignLeft);
    m_label->setText(m_italic ? QStringLiteral("<i>%1</i>").arg(text) : text);
}

void LabelWidget::SetIndent(int indent)
{
    m_label->setContentsMargins(indent, 0, 0, 0);
}

void LabelWidget::SetItalic(bool italic)
{
    m_italic = italic;
    // Running the stored text through SetText again applies the new flag and cannot nest the
    // italic tags.
    SetText(m_text);
}

void LabelWidget::SetCentered(bool centered)
{
    m_centered = centered;
    SetText(m_text);
}
