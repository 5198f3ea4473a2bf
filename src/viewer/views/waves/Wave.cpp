/*
 * Draws one wave row and keeps finished images for reuse. Render readies the image, the pen and
 * the raw or folded event list; SetFirstEvent and AddEvent fill that list, or a feed supplies the
 * changes, and the Draw of a derived class paints them. CacheImage stores the result under the
 * current window, colours and selection, and DrawFromCache brings it back without loading events.
 */
#include "viewer/views/waves/Wave.h"

#include <QPainter>

#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/views/events/WaveEvent.h"
#include "viewer/views/events/WaveEventList.h"

Wave::Wave(WaveCfg *wave) : WaveObject(wave), m_wave(wave)
{
    m_font.setPixelSize(11);
    m_pen.setWidth(1);
}

Wave::~Wave() = default;

void Wave::SetCfgObject(CfgObject *object)
{
    WaveObject::SetCfgObject(object);
    m_wave = static_cast<WaveCfg *>(object);
    // The cache key holds the name but not the object, so images of the old object could be found
    // for the new one.
    m_cache.Clear();
}

void Wave::SetEvents(WaveEventList *events)
{
    // Takes ownership of the list and deletes the former one.
    m_events.reset(events);
}

QColor Wave::Background() const
{
    return m_wave->IsSelected() ? SelectionTint() : TolvexPersistentSettings::Instance()->BackgroundColor();
}

QColor Wave::Foreground() const
{
    return TolvexPersistentSettings::Instance()->WaveColorForPreset(m_wave->GetWaveColor());
}

void Wave::Render(bool folded)
{
    const bool rebuilt = EnsureImage(m_wave->GetHeight());
    // Cache lookups take no image size, so images of the former size must go.
    if (rebuilt)
        m_cache.Clear();
    if (rebuilt || m_wave->GetRedraw()) {
        m_image->fill(TolvexPersistentSettings::Instance()->BackgroundColor());
        // The tint is translucent and blends with what lies below, so it needs the fresh
        // background fill first.
        if (m_wave->IsSelected())
            m_painter->fillRect(m_image->rect(), SelectionTint());
    }
    const QColor colour = Foreground();
    if (m_pen.color() != colour)
        m_pen.setColor(colour);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setPen(m_pen);
    if (m_painter->font() != m_font)
        m_painter->setFont(m_font);
    if (m_events)
        m_events->Select(folded);
}

void Wave::SetFirstEvent(SignalValue *value)
{
    if (m_events)
        m_events->First(true)->Set(value);
}

void Wave::AddEvent(SignalValue *value)
{
    if (m_events)
        m_events->Next(true)->Set(value);
}

void Wave::Draw(bool)
{
}

void Wave::DrawFed(bool folded, WaveEventList::Feed feed)
{
    if (!m_events || !Draws())
        return;
    // The feed serves this one drawing and is removed afterwards, so that a later Draw does not
    // call it.
    m_events->SetFeed(std::move(feed));
    Draw(folded);
    m_events->SetFeed(nullptr);
}

bool Wave::DrawRuns(bool, const RunFeed &)
{
    return false;
}

void Wave::CacheImage()
{
    if (m_image)
        m_cache.Insert(m_wave->GetName(), Background(), Foreground(), m_wave->IsSelected(), *m_image, m_firstSample,
                       m_scale);
}

bool Wave::DrawFromCache()
{
    bool shown = false;
    const QImage *cached = m_cache.Find(m_wave->GetName(), Background(), Foreground(), m_wave->IsSelected(),
                                        m_firstSample, m_scale, &shown);
    if (cached == nullptr)
        return false;
    // An image reported as already shown is neither copied nor flagged for repaint, but still
    // counts as found.
    if (!shown && m_painter) {
        m_painter->drawImage(0, 0, *cached);
        SetNeedsRepaint(true);
    }
    return true;
}

bool Wave::IsCached(quint64 firstSample, double scale) const
{
    return m_cache.Contains(m_wave->GetName(), Background(), Foreground(), m_wave->IsSelected(), firstSample, scale);
}

void Wave::ClearImageCache()
{
    m_cache.Clear();
}
