#pragma once

#include <QObject>

#include <functional>

class SdfIntf;
class WavesCfg;

// Marker navigation: moves the current marker to the next or previous transition (any, rising or
// falling edge) of the selected waves, or to the trigger of the next or previous capture; also
// answers the snap-to-transition questions. Runs on the user-action worker.
class WaveSearch : public QObject
{
    Q_OBJECT

public:
    enum EdgeKind { AnyEdge = 0, RisingEdge = 1, FallingEdge = 2 };
    // The current marker's sample (-1: no marker) and the move of the current marker.
    using MarkerSampleFn = std::function<qint64()>;
    using MoveMarkerFn = std::function<void(quint64)>;

    explicit WaveSearch(QObject *parent = nullptr);

    void SetWavesCfg(WavesCfg *cfg) { m_cfg = cfg; }
    void SetSdfIntf(SdfIntf *sdf) { m_sdf = sdf; }
    void SetMarkers(MarkerSampleFn current, MoveMarkerFn move);

    bool GoToTransition(bool forward, int edgeKind);
    bool GoToTrigger(bool forward);
    // The sample of the nearest transition of the selected waves in the direction, -1 when none.
    qint64 FindTransition(bool forward, int edgeKind);
    bool IsCurrentMarkerOnTransition();

    // The start of the value change next to the sample (forwards: strictly after it; backwards:
    // the start of the value holding at the sample, or the one before when that starts there),
    // -1 when none. With a level, the first such change to that level (one-bit waves).
    qint64 AdjacentValue(quint64 sample, quint32 signalId);
    qint64 AdjacentEdge(quint64 sample, quint32 signalId, quint8 level);

private:
    qint64 Adjacent(quint64 sample, quint32 signalId, int level);

    WavesCfg *m_cfg = nullptr;
    SdfIntf *m_sdf = nullptr;
    MarkerSampleFn m_current;
    MoveMarkerFn m_move;
    bool m_forward = false;
};
