#pragma once

#include <QObject>
#include <QRect>

#include <atomic>

#include "viewer/panel/PanelMetaTypes.h"

class WaveMarker;
class WaveMarkers;

// Lives on the GUI thread: makes, lays out and removes the markers' widgets for callers on any
// thread, each request ending by setting its done flag.
class WaveMarkersGuiWorker : public QObject
{
    Q_OBJECT
public:
    explicit WaveMarkersGuiWorker(WaveMarkers *markers);

public slots:
    void MakeNewWaveMarker(WaveMarker **marker, RequestDone *done);
    void AddMarker(WaveMarker *marker, RequestDone *done);
    void RemoveCurrentMarker(RequestDone *done);
    void RemoveAllMarkers(RequestDone *done);

private:
    WaveMarkers *m_markers;
};
