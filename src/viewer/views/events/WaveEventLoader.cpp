#include "viewer/views/events/WaveEventLoader.h"

#include "sigdb/read/SignalDataBaseDecoder.h"
#include "sigdb/read/SignalDefinition.h"
#include "sigdb/read/SignalValue.h"
#include "sigdb/read/SignalValueRequest.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/views/timescale/SampleAxis.h"
#include "viewer/views/waves/Wave.h"

namespace {
// Reads through the database's own decoder and value request, under its lock.
class DatabaseSource
{
public:
    explicit DatabaseSource(SdfIntf *database) : m_database(database) { m_database->Lock(true); }
    ~DatabaseSource()
    {
        m_database->SetFoldingLevel(0);
        m_database->Unlock();
    }
    DatabaseSource(const DatabaseSource &) = delete;
    DatabaseSource &operator=(const DatabaseSource &) = delete;
    bool Select(quint32 id, int level)
    {
        if (m_database->SelectSignal(id) == nullptr)
            return false;
        m_database->SetFoldingLevel(static_cast<quint8>(level));
        return true;
    }
    SignalValue *Value(quint64 sample) { return m_database->GetValue(sample); }
    SignalValue *Next() { return m_database->GetNextValue(); }

private:
    SdfIntf *m_database;
};

// Reads through a decoder of the caller's own; its decoded blocks are kept for the row's reading.
class ReaderSource
{
public:
    explicit ReaderSource(SignalDataBaseDecoder *reader) : m_reader(reader)
    {
        const bool keep = true;
        m_reader->SetKeepBlockCache(&keep);
    }
    ~ReaderSource()
    {
        // The row is drawn: its blocks stay cached for the next pass, but none stays pinned by
        // the row's position, so the reader's budget holds for all its rows together.
        m_reader->ReleasePositions();
        const bool keep = false;
        m_reader->SetKeepBlockCache(&keep);
    }
    ReaderSource(const ReaderSource &) = delete;
    ReaderSource &operator=(const ReaderSource &) = delete;
    bool Select(quint32 id, int level)
    {
        if (m_reader->GetSignalDefinition(id) == nullptr)
            return false;
        m_request.signalId = id;
        m_request.level = static_cast<quint8>(level);
        return true;
    }
    SignalValue *Value(quint64 sample)
    {
        m_request.sample = sample;
        return m_reader->GetValue(&m_request);
    }
    SignalValue *Next()
    {
        const qint64 noLimit = -1;
        return m_reader->GetNextValue(&noLimit);
    }
    // The next run of changes before the window's last sample (NextInWindow's bounds), empty
    // after the last of them.
    BlockRun NextRunInWindow(quint64 last)
    {
        if (m_runsEnded)
            return BlockRun();
        BlockRun run = m_reader->GetNextRun();
        for (quint32 i = 0; i < run.count; ++i) {
            if (run.samples[i] < 0 || quint64(run.samples[i]) >= last) {
                run.count = i;
                m_runsEnded = true;
                break;
            }
        }
        if (run.count == 0)
            m_runsEnded = true;
        return run;
    }
    // Whether the signal's changes can be drawn from runs by the row: a one-bit signal in the
    // database (its values are then the bytes a bit row reads).
    bool RunsFit(quint32 id) const
    {
        const SignalDefinition *definition = m_reader->GetSignalDefinition(id);
        return definition != nullptr && definition->GetWidthInBits() == 1;
    }

private:
    SignalDataBaseDecoder *m_reader;
    SignalValueRequest m_request;
    bool m_runsEnded = false;
};

// Positions the source at the window's first value and prepares the row's image and first event;
// false when the signal has no value there.
template <class Source>
bool Start(Source &source, Wave *wave, quint64 first, quint64 last, int width, int level)
{
    WaveCfg *cfg = wave->GetWaveCfg();
    if (!source.Select(cfg->GetSignalId(), level))
        return false;
    SignalValue *value = source.Value(first);
    if (value == nullptr)
        return false;
    wave->SetWidth(width);
    if (cfg->GetRedraw() || wave->GetImage() == nullptr) {
        wave->Render(level != 0);
        wave->SetFirstSample(first);
        wave->SetScale(WaveEventLoader::Scale(first, last, width));
    }
    wave->SetFirstEvent(value);
    return true;
}

// The source's next change before the window's last sample, or null.
template <class Source>
SignalValue *NextInWindow(Source &source, quint64 last)
{
    SignalValue *value = source.Next();
    if (value == nullptr || value->GetSample() < 0 || static_cast<quint64>(value->GetSample()) >= last)
        return nullptr;
    return value;
}

template <class Source>
bool LoadFrom(Source &source, Wave *wave, quint64 first, quint64 last, int width, int level, int *events)
{
    bool loaded = false;
    int count = 0;
    if (Start(source, wave, first, last, width, level)) {
        ++count;
        while (SignalValue *value = NextInWindow(source, last)) {
            wave->AddEvent(value);
            ++count;
        }
        loaded = true;
    }
    if (events != nullptr)
        *events = count;
    return loaded;
}
} // namespace

double WaveEventLoader::Scale(quint64 first, quint64 last, int width)
{
    return SampleAxis(first, last, width).Scale();
}

bool WaveEventLoader::Load(SdfIntf *database, Wave *wave, quint64 first, quint64 last, int width, int level,
                           int *events)
{
    bool loaded = false;
    {
        DatabaseSource source(database);
        loaded = LoadFrom(source, wave, first, last, width, level, events);
    }
    wave->GetWaveCfg()->SetRedraw(false);
    return loaded;
}


bool WaveEventLoader::LoadAndDraw(SignalDataBaseDecoder *reader, Wave *wave, quint64 first, quint64 last, int width,
                                  int level, int *events)
{
    ReaderSource source(reader);
    int count = 0;
    const bool started = Start(source, wave, first, last, width, level);
    wave->GetWaveCfg()->SetRedraw(false);
    // Rows that can draw straight from the decoded blocks do (the same pixels, without a value
    // object and an event per change); the others take the changes one by one.
    bool drawn = false;
    if (started && source.RunsFit(wave->GetWaveCfg()->GetSignalId())) {
        count = 1;
        drawn = wave->DrawRuns(level != 0, [&source, last, &count]() -> BlockRun {
            const BlockRun run = source.NextRunInWindow(last);
            count += int(run.count);
            return run;
        });
    }
    if (started && !drawn) {
        count = 1;
        wave->DrawFed(level != 0, [&source, last, &count]() -> SignalValue * {
            SignalValue *value = NextInWindow(source, last);
            if (value != nullptr)
                ++count;
            return value;
        });
    }
    if (events != nullptr)
        *events = count;
    return started;
}
