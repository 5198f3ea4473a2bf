/*
 * Finds where the marker should go next and moves it through a callback. FindTransition asks
 * Adjacent for one candidate per selected wave and picks the one nearest to the marker, while
 * GoToTrigger asks the database directly. The direction travels in m_forward, which FindTransition
 * sets before its lookups; AdjacentValue and AdjacentEdge called on their own use whatever was set
 * last. A sample of -1 means that nothing was found.
 */
#include "viewer/panel/search/WaveSearch.h"

#include "sigdb/read/SignalValue.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"

#include <map>

WaveSearch::WaveSearch(QObject *parent) : QObject(parent) {}

void WaveSearch::SetMarkers(MarkerSampleFn current, MoveMarkerFn move)
{
    m_current = std::move(current);
    m_move = std::move(move);
}

// A negative level accepts the first change; otherwise the walk goes on until a value has that
// level. With changes to 1 at 10, to 0 at 20 and to 1 at 30, looking forwards from 15 for level 1
// skips 20 and returns 30.
qint64 WaveSearch::Adjacent(quint64 sample, quint32 signalId, int level)
{
    if (m_sdf == nullptr)
        return -1;
    m_sdf->Lock(false);
    if (!m_sdf->IsOpen() || m_sdf->SelectSignal(signalId) == nullptr) {
        m_sdf->Unlock();
        return -1;
    }
    m_sdf->SetFoldingLevel(0);
    SignalValue *value = m_sdf->GetValue(sample);
    if (m_forward) {
        value = m_sdf->GetNextValue();
    } else {
        value = m_sdf->GetCurrentValue();
        // A value that starts exactly at the sample is left out, otherwise repeated backward moves
        // would stay on the same change.
        if (value != nullptr && value->GetSample() == qint64(sample))
            value = m_sdf->GetPreviousValue();
    }
    // Each value starts at a change, so the next candidate is always the neighbouring change.
    while (value != nullptr && level >= 0) {
        // Only the first byte is compared, which is why FindTransition asks for a level only on
        // waves narrower than two bits.
        const uchar *data = value->GetData(0);
        if (data != nullptr && data[0] == uchar(level))
            break;
        value = m_forward ? m_sdf->GetNextValue() : m_sdf->GetPreviousValue();
    }
    // The sample is read while the lock is still held, before other threads can use the database
    // again.
    const qint64 found = value != nullptr ? value->GetSample() : -1;
    m_sdf->Unlock();
    return found;
}

qint64 WaveSearch::AdjacentValue(quint64 sample, quint32 signalId)
{
    return Adjacent(sample, signalId, -1);
}

qint64 WaveSearch::AdjacentEdge(quint64 sample, quint32 signalId, quint8 level)
{
    return Adjacent(sample, signalId, level);
}

qint64 WaveSearch::FindTransition(bool forward, int edgeKind)
{
    const qint64 marker = m_current ? m_current() : -1;
    if (marker < 0 || m_cfg == nullptr)
        return -1;
    const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
    if (selected.isEmpty())
        return -1;
    m_forward = forward;
    std::map<qint64, int> candidates; // sample-ordered, one per wave
    for (CfgObject *object : selected) {
        auto *wave = qobject_cast<WaveCfg *>(object);
        if (wave == nullptr)
            continue;
        qint64 found = -1;
        // Rising and falling have no meaning for a wider wave, so any change of it counts,
        // whatever edge was asked for.
        if (edgeKind == AnyEdge || wave->GetWidthInBits() >= 2)
            found = AdjacentValue(quint64(marker), wave->GetSignalId());
        else if (edgeKind == RisingEdge)
            found = AdjacentEdge(quint64(marker), wave->GetSignalId(), 1);
        else if (edgeKind == FallingEdge)
            found = AdjacentEdge(quint64(marker), wave->GetSignalId(), 0);
        if (found >= 0)
            candidates[found] = 1;
    }
    if (candidates.empty())
        return -1;
    // Forwards the smallest sample is nearest to the marker, backwards the largest: of 40 and 80
    // before a marker at 100, 80 is chosen.
    return forward ? candidates.begin()->first : candidates.rbegin()->first;
}

bool WaveSearch::GoToTransition(bool forward, int edgeKind)
{
    const qint64 found = FindTransition(forward, edgeKind);
    if (found < 0)
        return false;
    if (m_move)
        m_move(quint64(found));
    return true;
}

bool WaveSearch::GoToTrigger(bool forward)
{
    const qint64 marker = m_current ? m_current() : -1;
    if (marker < 0 || m_sdf == nullptr)
        return false;
    m_sdf->Lock(false);
    const qint64 trigger = !m_sdf->IsOpen() ? -1
                           : forward        ? m_sdf->NextTriggerSample(marker)
                                            : m_sdf->PreviousTriggerSample(marker);
    // Released before m_move is called, so the callback does not run under the lock taken here.
    m_sdf->Unlock();
    if (trigger < 0)
        return false;
    if (m_move)
        m_move(quint64(trigger));
    return true;
}

// Looks only at the first selected object, unlike FindTransition. The marker is on a transition
// when the value holding there also starts there: for a change at 200, marker 200 gives true and
// 201 false.
bool WaveSearch::IsCurrentMarkerOnTransition()
{
    const qint64 marker = m_current ? m_current() : -1;
    if (marker < 0 || m_cfg == nullptr || m_sdf == nullptr)
        return false;
    const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
    auto *wave = selected.isEmpty() ? nullptr : qobject_cast<WaveCfg *>(selected.first());
    if (wave == nullptr)
        return false;
    m_sdf->Lock(false);
    bool on = false;
    if (m_sdf->IsOpen() && m_sdf->SelectSignal(wave->GetSignalId()) != nullptr) {
        m_sdf->SetFoldingLevel(0);
        SignalValue *value = m_sdf->GetValue(quint64(marker));
        on = value != nullptr && value->GetSample() == marker;
    }
    m_sdf->Unlock();
    return on;
}
