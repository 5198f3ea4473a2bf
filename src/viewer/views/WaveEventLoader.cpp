/*
 * Fills a wave with the values of its signal over a sample range, under the database's lock, and
 * works out the pixels per sample for drawing them.
 */
#include "viewer/views/WaveEventLoader.h"

#include "sigdb/read/SignalValue.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/WaveCfg.h"
#include "viewer/views/Wave.h"

// The range includes last: samples 100 to 199 on 800 pixels give 800 / 100 = 8. An inverted range
// or a width of zero or less gives 0.
double WaveEventLoader::Scale(quint64 first, quint64 last, int width)
{
    if (last < first || width <= 0)
        return 0;
    return static_cast<double>(width) / static_cast<double>(last + 1 - first);
}

// Returns false, with a count of 0, when the signal cannot be selected or there is no value for
// first; the wave's events then stay as they were. events may be null.
bool WaveEventLoader::Load(SdfIntf *database, Wave *wave, quint64 first, quint64 last, int width, int level,
                           int *events)
{
    WaveCfg *cfg = wave->GetWaveCfg();
    // The lock spans the whole reading, since GetNextValue continues from the signal, folding
    // level and position set by the calls before it.
    database->Lock(true);
    const bool folded = level != 0;
    bool loaded = false;
    int count = 0;
    if (database->SelectSignal(cfg->GetSignalId()) != nullptr) {
        database->SetFoldingLevel(static_cast<quint8>(level));
        SignalValue *value = database->GetValue(first);
        if (value != nullptr) {
            wave->SetWidth(width);
            if (cfg->GetRedraw() || wave->GetImage() == nullptr) {
                wave->Render(folded);
                wave->SetFirstSample(first);
                wave->SetScale(Scale(first, last, width));
            }
            wave->SetFirstEvent(value);
            ++count;
            while ((value = database->GetNextValue()) != nullptr) {
                if (value->GetSample() < 0 || static_cast<quint64>(value->GetSample()) >= last)
                    break;
                wave->AddEvent(value);
                ++count;
            }
            loaded = true;
        }
        // Back to level 0 before unlocking, so that the level chosen here does not carry over to
        // the next user.
        database->SetFoldingLevel(0);
    }
    database->Unlock();
    cfg->SetRedraw(false);
    if (events != nullptr)
        *events = count;
    return loaded;
}
