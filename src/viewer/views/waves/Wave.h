#pragma once

#include <QPen>

#include <functional>
#include <memory>

#include "sigdb/read/BlockEntry.h"

#include "viewer/views/events/WaveEvent.h"
#include "viewer/views/events/WaveEventList.h"
#include "viewer/views/drawing/WaveImageCache.h"
#include "viewer/views/waves/WaveObject.h"

class SignalValue;
class WaveCfg;

// A wave row: loads the events of the visible window and draws them with its kind's primitive.
class Wave : public WaveObject
{
public:
    // The selection tint of selected rows.
    static QColor SelectionTint() { return QColor(61, 96, 89, 192); }

    explicit Wave(WaveCfg *wave);
    ~Wave() override;

    void SetCfgObject(CfgObject *object) override;
    WaveCfg *GetWaveCfg() const { return m_wave; }
    // Prepares the image for a new drawing and selects the raw or folded events.
    virtual void Render(bool folded);
    void SetFirstEvent(SignalValue *value);
    void AddEvent(SignalValue *value);
    // Draws the loaded events; the base draws nothing.
    virtual void Draw(bool folded);
    // Draws the first event (set already) and those the feed gives, as they come.
    void DrawFed(bool folded, WaveEventList::Feed feed);
    virtual bool Draws() const { return false; }
    // The changes after the first event, read in place from decoded blocks: each call gives the
    // next run of them, an empty run after the last.
    using RunFeed = std::function<BlockRun()>;
    // Draws the first event (set already) and the changes the feed gives, as DrawFed would; false
    // (nothing read, nothing drawn) for a kind that draws only from events.
    virtual bool DrawRuns(bool folded, const RunFeed &feed);
    void SetFirstSample(quint64 sample) { m_firstSample = sample; }
    void SetScale(double scale) { m_scale = scale; }
    quint64 GetFirstSample() const { return m_firstSample; }
    double GetScale() const { return m_scale; }
    void CacheImage();
    bool DrawFromCache();
    // Whether a rendering of the row for that window is stored (nothing drawn, nothing changed).
    bool IsCached(quint64 firstSample, double scale) const;
    void ClearImageCache();
    WaveEventList *Events() const { return m_events.get(); }

protected:
    // Calls draw(event, following, first, last) for each loaded event of the current list.
    template <class F>
    void ForEachEvent(F draw);
    void SetEvents(WaveEventList *events);
    QColor Background() const;
    QColor Foreground() const;

    WaveCfg *m_wave;
    WaveImageCache m_cache;
    quint64 m_firstSample = 0;
    double m_scale = 0;
    std::unique_ptr<WaveEventList> m_events;
    QPen m_pen;
};

template <class F>
void Wave::ForEachEvent(F draw)
{
    WaveEvent *event = m_events->First(false);
    WaveEvent *following = m_events->Next(false);
    bool first = true;
    while (event->IsValid()) {
        draw(event, following, first, !following->IsValid());
        first = false;
        event = following;
        following = m_events->Next(false);
    }
}
