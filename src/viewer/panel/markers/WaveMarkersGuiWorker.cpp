/*
 * Each slot carries out one marker request on the GUI thread and follows the same order. It marks
 * the request as taken, works on the widgets, and sets the flag last, so a caller that sees it set
 * finds the result, such as the new marker's pointer, in place.
 */
#include "viewer/panel/markers/WaveMarkersGuiWorker.h"

#include <QBoxLayout>

#include "viewer/panel/markers/WaveMarker.h"
#include "viewer/panel/markers/WaveMarkers.h"
#include "viewer/panel/markers/WaveMarkerLabel.h"
#include "viewer/panel/markers/WaveMarkerPointer.h"

WaveMarkersGuiWorker::WaveMarkersGuiWorker(WaveMarkers *markers) : m_markers(markers) {}

void WaveMarkersGuiWorker::MakeNewWaveMarker(WaveMarker **marker, RequestDone *done)
{
    done->Taken();
    *marker = new WaveMarker(m_markers);
    (*marker)->Pointer()->SetStateMutex(&m_markers->m_listMutex);
    done->Set();
}

void WaveMarkersGuiWorker::AddMarker(WaveMarker *marker, RequestDone *done)
{
    done->Taken();
    m_markers->NameRowLayout()->addWidget(marker->NameLabel());
    m_markers->ValueRowLayout()->addWidget(marker->ValueLabel());
    m_markers->PointerRowLayout()->addWidget(marker->Pointer());
    for (QWidget *row : {static_cast<QWidget *>(marker->NameLabel()), static_cast<QWidget *>(marker->ValueLabel()),
                         static_cast<QWidget *>(marker->Pointer())}) {
        // Adding to a layout that sits on a widget reparents the row there, and Qt hides a widget
        // when its parent changes. A row still parented to the marker was not moved and stays as
        // it is.
        if (row->parentWidget() != marker)
            row->show();
    }
    done->Set();
}

void WaveMarkersGuiWorker::RemoveCurrentMarker(RequestDone *done)
{
    done->Taken();
    m_markers->RemoveCurrent(true);
    done->Set();
}

void WaveMarkersGuiWorker::RemoveAllMarkers(RequestDone *done)
{
    done->Taken();
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_markers->m_listMutex);
            if (m_markers->m_markers.isEmpty())
                break;
            // RemoveCurrent works on the current marker, so the first one is made current before
            // each call until the list is empty.
            m_markers->m_current = m_markers->m_markers.first();
        }
        m_markers->RemoveCurrent(false);
    }
    done->Set();
}

