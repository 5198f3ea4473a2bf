/*
 * Draws a separator's name through WaveLabel and adds a line on either side. The lines come after
 * the text, so they are not in the cached rendering and are drawn on every pass.
 */
#include "viewer/views/labels/WaveSeparator.h"

#include <QPainter>

#include "viewer/config/document/CfgObject.h"
#include "viewer/config/text/TextPixelWidth.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"

WaveSeparator::WaveSeparator(CfgObject *object) : WaveLabel(object)
{
}

QColor WaveSeparator::Color() const
{
    return m_object->GetNameColor();
}

QString WaveSeparator::Text() const
{
    return m_object->GetName();
}

void WaveSeparator::Render(int hoffset, int width, int height, bool shortNames)
{
    m_hoffset = hoffset;
    // A separator's text starts at 20 whatever its indentation.
    SetOffset(20);
    // The text start is fixed before drawing because ApplyOffset may just have set it to the
    // indentation.
    ResizeImage(width, height);
    Draw(shortNames);
    DrawLines();
}

void WaveSeparator::Redraw(int hoffset, bool shortNames)
{
    WaveLabel::Redraw(hoffset, shortNames);
    DrawLines();
}

void WaveSeparator::DrawLines()
{
    if (!m_painter)
        return;
    DrawingMutexLocker lock;
    QPen pen = m_painter->pen();
    pen.setWidth(2);
    m_painter->setPen(pen);
    const int y = m_image->height() / 2 + 1;
    const int w = TextPixelWidth(m_painter->font(), Text());
    const int left = m_textLeft - m_hoffset;
    // For an 80-pixel name at offset 0 in a 300-pixel image, the lines run from 0 to 15 and from
    // 105 to 300.
    m_painter->drawLine(0, y, left - 5, y);
    m_painter->drawLine(left + w + 5, y, m_image->width(), y);
}

void WaveSeparator::PrepareBlankImage()
{
    PrepareBlankRow();
}
