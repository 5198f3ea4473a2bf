/*
 * Draws a row's text into the row's own image through a painter that stays open between draws.
 * Render sizes the image and Redraw keeps it; both end in Draw, which takes a finished rendering
 * from the cache or makes one, then shifts it by the horizontal offset. The cache knows text,
 * colours and selection only, so a change of font, indentation or size has to clear it.
 */
#include "viewer/views/labels/WaveLabel.h"

#include <QPainter>

#include "viewer/config/document/CfgObject.h"
#include "viewer/config/text/ShortSignalName.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/waves/Wave.h"

WaveLabel::WaveLabel(CfgObject *object) : WaveObject(object)
{
    // The WaveObject constructor cannot reach this override, so the font is set up here.
    WaveLabel::SetCfgObject(object);
}

WaveLabel::~WaveLabel() = default;

void WaveLabel::SetCfgObject(CfgObject *object)
{
    WaveObject::SetCfgObject(object);
    SetFontFrom(TolvexPersistentSettings::Instance()->Font());
    m_cache.Clear();
}

void WaveLabel::SetFontFrom(const QFont &font)
{
    // A QFont carries either a point or a pixel size and reports -1 for the other, so only the
    // positive one is taken over.
    if (font.pointSize() > 0)
        m_font.setPointSize(font.pointSize());
    else if (font.pixelSize() > 0)
        m_font.setPixelSize(font.pixelSize());
    m_font.setFamily(font.family());
    m_font.setStyleStrategy(QFont::NoAntialias);
}

QString WaveLabel::Text() const
{
    return QStringLiteral("-");
}

QString WaveLabel::Shown(bool shortNames) const
{
    return ShortSignalName(Text(), shortNames);
}

void WaveLabel::SetOffset(int x)
{
    m_textLeft = x;
}

bool WaveLabel::ApplyOffset(int x)
{
    if (x == m_appliedOffset)
        return false;
    // The initial -1 makes the first non-negative offset count as a change, 0 included.
    m_appliedOffset = x;
    SetOffset(x);
    DrawingMutexLocker lock;
    m_cache.Clear();
    return true;
}

void WaveLabel::Render(int hoffset, int width, int height, bool shortNames)
{
    m_hoffset = hoffset;
    ResizeImage(width, height);
    Draw(shortNames);
}

void WaveLabel::Redraw(int hoffset, bool shortNames)
{
    m_hoffset = hoffset;
    if (!m_image)
        return;
    Draw(shortNames);
}

void WaveLabel::ResizeImage(int width, int height)
{
    // A QImage without width or height is null and cannot be painted on, hence at least 1 x 1.
    width = qMax(1, width);
    height = qMax(1, height);
    if (m_image && m_image->width() == width && m_image->height() == height) {
        if (!m_object->GetRedraw())
            return;
        // The painter is closed before the image is cleared, and a new one starts with default
        // settings. The cache stays, as its renderings still have the right size.
        m_painter.reset();
        {
            DrawingMutexLocker lock;
            FillTransparent();
        }
        m_painter.reset(new QPainter(m_image.get()));
        return;
    }
    {
        DrawingMutexLocker lock;
        m_cache.Clear();
    }
    NewImage(width, height);
}

void WaveLabel::Draw(bool shortNames)
{
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    const QColor text = settings->LabelColorForPreset(Color());
    const QColor background = settings->BackgroundColor();
    const bool selected = m_object->IsSelected();
    const QColor key = selected ? Wave::SelectionTint() : background;
    const QString shown = Shown(shortNames);

    DrawingMutexLocker lock;
    m_painter->setPen(text);
    m_painter->setFont(m_font);
    const QImage *stored = m_cache.FindLabel(shown, key, text, selected);
    if (stored == nullptr) {
        // The rendering is stored as it looks unscrolled, so a later hit serves any offset.
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->fillRect(m_image->rect(), background);
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (selected)
            m_painter->fillRect(m_image->rect(), Wave::SelectionTint());
        m_painter->drawText(QRect(m_textLeft, 0, m_image->width(), m_image->height()),
                            Qt::AlignLeft | Qt::AlignVCenter, shown);
        m_cache.InsertLabel(shown, key, text, selected, *m_image);
        // Looked up again because the shifted copy below needs a source other than the row image.
        // At offset 0 the image is already right.
        stored = m_cache.FindLabel(shown, key, text, selected);
        if (m_hoffset == 0 || stored == nullptr) {
            SetNeedsRepaint(true);
            return;
        }
    }
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    // With a 300-pixel image and offset 40, the copy starts at -40 and covers up to 260; the strip
    // from 260 on is filled below. At offset 0 nothing is left uncovered.
    m_painter->drawImage(-m_hoffset, 0, *stored);
    // What the shifted rendering leaves uncovered shows the row's own background.
    const int covered = stored->width() - m_hoffset;
    if (covered < m_image->width()) {
        m_painter->fillRect(QRect(qMax(0, covered), 0, m_image->width(), m_image->height()), background);
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (selected)
            m_painter->fillRect(QRect(qMax(0, covered), 0, m_image->width(), m_image->height()),
                                Wave::SelectionTint());
    }
    // Subclasses paint icons and lines next, and in Source mode an icon's transparent pixels would
    // erase the background.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    SetNeedsRepaint(true);
}

void WaveLabel::DrawIconImage(const QImage &icon, int left)
{
    if (!m_painter || icon.isNull())
        return;
    // Centres the icon: a 16-pixel icon in a 24-pixel row starts at y = 4.
    const int y = (m_image->height() - icon.height()) / 2;
    DrawingMutexLocker lock;
    m_painter->drawImage(left + 1 - m_hoffset, y, icon);
}

void WaveLabel::PrepareBlankRow()
{
    const QColor background = TolvexPersistentSettings::Instance()->BackgroundColor();
    if (m_image && m_image->width() == m_width && !m_object->GetRedraw() && background == m_blankColour)
        return;
    NewImage(m_width, m_object->GetHeight());
    DrawingMutexLocker lock;
    m_image->fill(background);
    m_blankColour = background;
    SetNeedsRepaint(true);
}
