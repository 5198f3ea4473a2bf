/*
 * Places an arrow in front of the text that WaveLabel draws. Rendering and redrawing first run the
 * base class, then stamp the arrow that fits the row's current expansion state.
 */
#include "viewer/views/labels/WaveExpandableLabel.h"

#include "viewer/config/document/CfgObject.h"
#include "viewer/views/ViewerViewsResources.h"

namespace {
QImage LoadArrow(const QString &path)
{
    // Loaded first because the path below is a Qt resource path, which resolves only once its
    // resource is registered.
    ViewerViewsResources::Load();
    return QImage(path).scaled(14, 14, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
} // namespace

WaveExpandableLabel::WaveExpandableLabel(CfgObject *object) : WaveLabel(object)
{
    m_iconLeft = 0;
    m_textLeft = 20;
}

const QImage &WaveExpandableLabel::DownArrow()
{
    static const QImage image = LoadArrow(QStringLiteral(":/images/arrow_sans_down_almost_white.png"));
    return image;
}

const QImage &WaveExpandableLabel::RightArrow()
{
    static const QImage image = LoadArrow(QStringLiteral(":/images/arrow_sans_right_almost_white.png"));
    return image;
}

void WaveExpandableLabel::SetOffset(int x)
{
    // The 14-pixel arrow is drawn from x + 1, so text at x + 20 leaves a 5-pixel gap.
    m_iconLeft = x;
    m_textLeft = x + 20;
}

void WaveExpandableLabel::Render(int hoffset, int width, int height, bool shortNames)
{
    WaveLabel::Render(hoffset, width, height, shortNames);
    // Must follow the text: Draw overwrites the whole row image, and its cache key does not
    // include the expansion state.
    DrawIcon();
}

void WaveExpandableLabel::Redraw(int hoffset, bool shortNames)
{
    WaveLabel::Redraw(hoffset, shortNames);
    DrawIcon();
}

void WaveExpandableLabel::DrawIcon()
{
    DrawIconImage(m_object->IsExpanded() ? DownArrow() : RightArrow(), m_iconLeft);
}
