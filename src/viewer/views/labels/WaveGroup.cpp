/*
 * Shows a group's name behind one of two icons that are loaded and scaled once per label.
 * WaveLabel draws the text first, then the icon for the current expansion state goes on top.
 */
#include "viewer/views/labels/WaveGroup.h"

#include "viewer/config/document/CfgObject.h"
#include "viewer/views/ViewerViewsResources.h"

WaveGroup::WaveGroup(CfgObject *object) : WaveLabel(object)
{
    ViewerViewsResources::Load();
    m_collapsed = QImage(QStringLiteral(":/images/icons/group_collapsed.png"))
                      .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_expanded = QImage(QStringLiteral(":/images/icons/group_expanded.png"))
                     .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void WaveGroup::SetOffset(int x)
{
    // At x = 40 the 16-pixel icon covers 41 to 56 and the text starts at 60.
    m_iconLeft = x;
    m_textLeft = x + 20;
}

QColor WaveGroup::Color() const
{
    return m_object->GetNameColor();
}

QString WaveGroup::Text() const
{
    return m_object->GetName();
}

void WaveGroup::Render(int hoffset, int width, int height, bool shortNames)
{
    WaveLabel::Render(hoffset, width, height, shortNames);
    DrawIcon();
}

void WaveGroup::Redraw(int hoffset, bool shortNames)
{
    WaveLabel::Redraw(hoffset, shortNames);
    // The icon is left out of the cached rendering, so expanding needs no cache clearing.
    DrawIcon();
}

void WaveGroup::DrawIcon()
{
    DrawIconImage(m_object->IsExpanded() ? m_expanded : m_collapsed, m_iconLeft);
}

void WaveGroup::PrepareBlankImage()
{
    PrepareBlankRow();
}
