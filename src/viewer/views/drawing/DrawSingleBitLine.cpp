#include "viewer/views/drawing/DrawSingleBitLine.h"

#include <QImage>
#include <QPainter>

#include "viewer/views/events/WaveEvent.h"

void DrawSingleBitLine::DrawRaw(const WaveEvent *event, const WaveEvent *next, bool last, double &end)
{
    DrawEvent(event->GetSample(), last ? event->GetSample() : next->GetSample(), last, event->Part(0)[0], end);
}

void DrawSingleBitLine::DrawFolded(const WaveEvent *event, const WaveEvent *next, bool last, double &end)
{
    DrawEvent(event->GetSample(), last ? event->GetSample() : next->GetSample(), last, event->Part(1)[0], end);
}

void DrawSingleBitLine::DrawEvent(quint64 sample, quint64 next, bool last, uchar value, double &end)
{
    double start = 0;
    double thisEnd = 0;
    Extent(sample, last ? sample : next, start, thisEnd);
    if (last)
        thisEnd = m_width;
    // Edges stand in the columns of their samples, where the time scale has its ticks. An event of
    // a pixel or less gets its edge as any other, also where the one before ends right on the
    // column's left side: a busy row shows an edge in every column it changes in.
    const int x1 = SampleAxis::Column(start);
    const int x2 = SampleAxis::Column(thisEnd);
    if (end == -1) {
        m_edgeColumn = -1;
    } else if (x1 != m_edgeColumn) {
        DrawEdge(x1, false, true);
        m_edgeColumn = x1;
    } else if (x2 == x1) {
        // A change inside the column whose full-height edge is drawn: nothing of it would show.
        end = thisEnd;
        return;
    }
    DrawLevel(x1, x2, value != 0);
    end = thisEnd;
}

void DrawSingleBitLine::HideWithin(int column)
{
    // An event from a start within the column (at or after the edge's) to a change n draws
    // nothing when n's exact position (n - first) * scale lies below column + 1 by more than the
    // rounding of the doubles (far below 1e-6 pixels for positions below 2^50 samples): its end
    // then falls into the column as its start does. One sample less covers the rounding of this
    // bound itself.
    const double first = static_cast<double>(m_firstSample);
    const double upTo = first + (static_cast<double>(column) + 1.0 - 1e-6) / m_scale;
    m_hiddenUpTo = upTo >= 2 ? static_cast<quint64>(upTo) - 1 : 0;
    m_hidingColumn = column;
}

void DrawSingleBitLine::BeginRow()
{
    m_edgeColumn = -1;
    m_hidingColumn = -1;
    // Samples and pixel positions well inside the doubles' exact integers.
    constexpr double kExact = 1125899906842624.0; // 2^50
    m_hiding = m_scale > 0 && m_scale < 0.5 && static_cast<double>(m_firstSample) < kExact &&
               static_cast<double>(m_width) / m_scale < kExact;
    m_pixels = nullptr;
    if (m_painter == nullptr || m_painter->device() == nullptr ||
        m_painter->device()->devType() != QInternal::Image)
        return;
    auto *image = static_cast<QImage *>(m_painter->device());
    const QColor colour = m_painter->pen().color();
    // Filling with an opaque colour and nothing between the painter and the image (no clip,
    // transform or other composition) sets each pixel of the rectangle to the colour.
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) ||
        colour.alpha() != 255 || m_painter->hasClipping() || !m_painter->transform().isIdentity() ||
        m_painter->compositionMode() != QPainter::CompositionMode_SourceOver || m_painter->opacity() != 1.0 ||
        image->bytesPerLine() % int(sizeof(QRgb)) != 0 || !image->isDetached())
        return;
    m_pixels = reinterpret_cast<QRgb *>(image->bits());
    m_stride = image->bytesPerLine() / int(sizeof(QRgb));
    m_imageWidth = image->width();
    m_imageHeight = image->height();
    m_pixel = colour.rgba();
}

// Edges and levels are one-pixel rectangles filled in the pen's colour: the same pixels as the
// lines between the same end points, without the line stroker (busy rows draw thousands).
void DrawSingleBitLine::DrawEdge(int x, bool fromHigh, bool toHigh)
{
    const int y1 = qMin(Y(fromHigh), Y(toHigh));
    const int y2 = qMax(Y(fromHigh), Y(toHigh));
    if (m_pixels == nullptr) {
        m_painter->fillRect(QRect(x, y1, 1, y2 - y1 + 1), m_painter->pen().color());
        return;
    }
    if (x < 0 || x >= m_imageWidth)
        return;
    // Locals: a store through the pixels may alias the members (an unsigned int pixel and the
    // int stride), which would be read again at every pixel.
    const QRgb pixel = m_pixel;
    const int stride = m_stride;
    QRgb *at = m_pixels + x;
    for (int y = qMax(y1, 0), end = qMin(y2, m_imageHeight - 1); y <= end; ++y)
        at[y * stride] = pixel;
}

void DrawSingleBitLine::DrawLevel(int x1, int x2, bool high)
{
    const int left = qMin(x1, x2);
    const int right = qMax(x1, x2);
    const int y = Y(high);
    if (m_pixels == nullptr) {
        m_painter->fillRect(QRect(left, y, right - left + 1, 1), m_painter->pen().color());
        return;
    }
    if (y < 0 || y >= m_imageHeight)
        return;
    QRgb *row = m_pixels + y * m_stride;
    const QRgb pixel = m_pixel;
    for (int x = qMax(left, 0), end = qMin(right, m_imageWidth - 1); x <= end; ++x)
        row[x] = pixel;
}
