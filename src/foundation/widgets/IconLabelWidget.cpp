/*
 * Shows a picture and a rich-text label side by side. The plain text and the italic flag are
 * stored apart, and ShowText combines them, so either can change without losing the other.
 */
#include "foundation/widgets/IconLabelWidget.h"

#include "foundation/app/ImageResources.h"

#include <QHBoxLayout>
#include <QLabel>

IconLabelWidget::IconLabelWidget(QWidget *parent)
    : QWidget(parent), m_picture(new QLabel(this)), m_label(new QLabel(this))
{
    ImageResources::Load();
    m_picture->setFixedSize(24, 24);
    m_picture->setContentsMargins(0, 0, 0, 0);
    m_label->setContentsMargins(3, 0, 0, 0);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);
    layout->addWidget(m_label);
}

void IconLabelWidget::SetText(const QString &text)
{
    m_text = text;
    ShowText();
}

void IconLabelWidget::SetIndent(int indent)
{
    // Replaces the left margin of 3 set in the constructor rather than adding to it.
    m_label->setContentsMargins(indent, 0, 0, 0);
}

void IconLabelWidget::SetItalic(bool italic)
{
    m_italic = italic;
    ShowText();
}

void IconLabelWidget::SetIcon(int kind)
{
    static const char *const pictures[] = {
        "://images/bus_collapsed.png", "://images/bus_expanded.png", "://images/bus_item.png",
        "://images/bus_item_last.png"};
    m_iconKind = kind;
    // Kinds start at 1 and the array at 0, so BusExpanded (2) takes pictures[1]; the array must
    // keep the order of the enum. An unknown kind is still stored and clears the picture.
    if (kind >= BusCollapsed && kind <= BusItemLast)
        m_picture->setPixmap(QPixmap(QLatin1String(pictures[kind - 1])));
    else
        m_picture->setPixmap(QPixmap());
}

void IconLabelWidget::ShowText()
{
    // Markup in the text is interpreted, so a literal "<" has to arrive escaped.
    m_label->setTextFormat(Qt::RichText);
    m_label->setText(m_italic ? QStringLiteral("<i>%1</i>").arg(m_text) : m_text);
}
