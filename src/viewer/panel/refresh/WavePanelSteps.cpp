// The panel's refresh steps, run by the refresh engine on its thread.
#include "viewer/panel/WavePanel.h"

#include <QTimer>

#include <vector>

#include "sigdb/read/SignalValue.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/dialogs/GuiRequestWait.h"
#include "viewer/panel/markers/WaveCaptures.h"
#include "viewer/panel/markers/WaveMarkers.h"
#include "viewer/views/drawing/DrawingMutexLocker.h"
#include "viewer/views/timescale/WaveTimeScale.h"
#include "viewer/views/sample/WaveView.h"
#include "viewer/views/labels/WaveNameView.h"
#include "viewer/views/labels/WaveValueView.h"

// The entry's numbers a, b and c become the flags of the step's method in parameter order, any
// nonzero value meaning true.
void WavePanel::RunRefreshStep(const RefreshSteps::Entry &step)
{
    switch (step.step) {
    case RefreshSteps::ClearViews: ClearViews(); break;
    case RefreshSteps::ShowFullRange: ShowFullRange(); break;
    case RefreshSteps::UpdateMarkers: UpdateMarkers(step.a != 0, step.b != 0); break;
    case RefreshSteps::UpdateLayout: UpdateLayout(); break;
    case RefreshSteps::UpdateVisibleObjects: UpdateVisibleObjects(); break;
    case RefreshSteps::UpdateVScrollbar: UpdateVScrollbar(); break;
    case RefreshSteps::ResetVerticalOffset: ResetVerticalOffset(); break;
    case RefreshSteps::UpdateWaveObjects: UpdateWaveObjects(); break;
    case RefreshSteps::UpdateNameLabels: UpdateNameLabels(step.a != 0, step.b != 0, step.c != 0); break;
    case RefreshSteps::UpdateValuesAtMarker: UpdateValuesAtMarker(step.a != 0, step.b != 0, step.c != 0); break;
    case RefreshSteps::UpdateTimeScale: UpdateTimeScale(step.a != 0); break;
    case RefreshSteps::PaintSamples: PaintSamples(step.a != 0, step.b != 0); break;
    case RefreshSteps::ReapplyVisibleRange: ReapplyVisibleRange(); break;
    // The refresh worker answers this step itself with its UiSetLock signal and does not pass it
    // on.
    case RefreshSteps::Unlock: break;
    }
}

void WavePanel::ClearViews()
{
    if (m_waveView != nullptr) {
        m_nameView->ClearLabels();
        m_valueView->ClearLabels();
        m_waveView->ClearRequest();
    }
    // Taken only once the views have been cleared, so the drawing lock is held just while the list
    // of visible objects is emptied.
    DrawingMutexLocker drawing;
    m_cfg->SetVisibleObjects({});
}

// Calls ApplyWindow directly, so unlike SetVisibleRange it neither stores the window in the
// configuration nor requests a refresh. 1000 samples give 0..999; a closed or empty database gives
// 0..0.
void WavePanel::ShowFullRange()
{
    const quint64 n = m_sdfIntf->IsOpen() ? m_sdfIntf->GetNrOfSamples() : 0;
    ApplyWindow(0, n == 0 ? 0 : n - 1, true);
}

void WavePanel::UpdateMarkers(bool reset, bool keepEmpty)
{
    if (reset) {
        m_markers->DeleteAllMarkers();
        if (!keepEmpty)
            m_markers->NewMarker(false);
    }
    // Existing markers are made visible; a panel left without one gets a new marker.
    if (m_markers->HasMarkers())
        m_markers->SetVisible(true);
    else
        m_markers->NewMarker(false);
}

void WavePanel::UpdateLayout()
{
    const QRect contents = contentsRect();
    const int viewWidth = m_waveView != nullptr ? m_waveView->width() : m_viewWidth;
    // A new width marks the visible objects for redrawing; a change of height alone does not.
    if (contents.width() != viewWidth) {
        for (CfgObject *object : m_cfg->GetVisibleObjects())
            object->SetRedraw(true);
    }
    // Without a sample view this stored width is what the next call compares with.
    m_viewWidth = contents.width();
    if (m_waveView == nullptr) {
        m_markers->SetAreaRect(contents);
        m_captures->SetAreaRect(contents);
        return;
    }
    // The view gets its new area before it is asked for the rectangles of markers and captures, so
    // that these belong to the new layout.
    m_waveView->SetZoomArea(contents);
    m_markers->SetAreaRect(m_waveView->DrawingRect());
    m_captures->SetAreaRect(m_waveView->CapturesRect());
}

void WavePanel::UpdateVisibleObjects()
{
    if (m_waveView != nullptr)
        m_waveView->UpdateVerticalOffsets();
    else
        m_cfg->UpdateVerticalOffsets();
}

void WavePanel::UpdateVScrollbar()
{
    if (m_waveView != nullptr)
        m_waveView->UpdateVScrollbar();
}

void WavePanel::ResetVerticalOffset()
{
    UpdateVScrollbar();
    const int offset = 0;
    // No refresh is requested, as this already runs inside a pass and a request would queue
    // another.
    const bool refresh = false;
    SetVerticalOffset(&offset, &refresh);
}

void WavePanel::UpdateWaveObjects()
{
    if (m_waveView != nullptr)
        m_waveView->UpdateVisibleObjects();
}

void WavePanel::UpdateNameLabels(bool remeasure, bool redrawAll, bool invalidate)
{
    if (m_nameView == nullptr)
        return;
    m_nameView->UpdateLabels(&remeasure, redrawAll);
    m_nameView->InvalidateLabels(invalidate);
}

// Collects the visible waves, reads their texts at the current marker with the database locked,
// then gives the texts to the waves and updates the value column. Returns false when a wave has no
// value there; without a marker or an open database there is nothing to read and the result is
// true.
bool WavePanel::UpdateValuesAtMarker(bool remeasure, bool redrawAll, bool invalidate)
{
    quint64 sample = 0;
    if (!m_markers->CurrentSample(&sample) || !m_sdfIntf->IsOpen()) {
        if (m_valueView != nullptr)
            m_valueView->InvalidateLabels(invalidate);
        return true;
    }
    QVector<WaveCfg *> waves;
    // Only waves are collected, so the index used below counts waves and not visible objects.
    for (CfgObject *object : m_cfg->GetVisibleObjects()) {
        if (object->GetObjectType() == CfgObject::Wave)
            waves.append(static_cast<WaveCfg *>(object));
    }
    // Each row's text at the marker, or none when its signal has no value there.
    std::vector<QString> texts(size_t(waves.size()));
    // One char per wave and not a vector of bool, which packs its flags into shared bits: readers
    // working side by side may write different elements of this one without a data race. Both
    // vectors have their full size beforehand, so no write moves them.
    std::vector<char> found(size_t(waves.size()), 0);
    auto read = [&waves, &texts, &found](int i, SignalValue *value) {
        if (value == nullptr)
            return;
        const int radix = waves[i]->GetRadix();
        // Radix values 1 to 5 are passed on and others become 0: 3 stays 3, while 7 gives 0.
        texts[size_t(i)] = value->GetText(0, quint32(radix >= 1 && radix <= 5 ? radix : 0));
        found[size_t(i)] = 1;
    };
    // Held until the values have been turned into text, because read works on pointers obtained
    // from the database.
    m_sdfIntf->Lock(true);
    // Side by side through the sample view's readers where it has them, else one by one here.
    if (m_waveView == nullptr || !m_waveView->ReadValuesAt(sample, waves, read)) {
        m_sdfIntf->SetFoldingLevel(0);
        for (int i = 0; i < waves.size(); ++i) {
            // GetValue takes only the sample, so the signal has to be selected before each read.
            m_sdfIntf->SelectSignal(waves[i]->GetSignalId());
            read(i, m_sdfIntf->GetValue(sample));
        }
    }
    m_sdfIntf->Unlock();
    // Rows take their texts in order up to the first without a value.
    bool complete = true;
    // If the second of three waves has no value, the first takes its new text, the second and
    // third keep what they had, and the column's labels are not updated below.
    for (int i = 0; i < waves.size(); ++i) {
        if (!found[size_t(i)]) {
            complete = false;
            break;
        }
        waves[i]->SetValueCurrent(texts[size_t(i)]);
    }
    // The column waits for the GUI thread: the database is not held meanwhile.
    if (m_valueView != nullptr) {
        if (complete)
            m_valueView->UpdateLabels(&remeasure, redrawAll);
        // Done for an incomplete result too, so the caller's invalidate flag reaches the column
        // either way.
        m_valueView->InvalidateLabels(invalidate);
    }
    return complete;
}

void WavePanel::UpdateTimeScale(bool flag)
{
    // The signal carries pointers to the local done and flag, so this method has to wait for the
    // request before it returns and they go out of scope.
    RequestDone done;
    emit UpdateWaveTimeScale(m_timeScale, &flag, &done);
    GuiRequestWait::ProcessingEvents(done);
}

bool WavePanel::PaintSamples(bool force, bool invalidate)
{
    // The timer is local, so it is stopped at the latest when this method returns.
    QTimer timer;
    StartBusyCursorTimer(&timer);
    if (m_waveView != nullptr) {
        // The wave map is brought up to date before the painting, and the objects are invalidated
        // only after it.
        m_waveView->UpdateWaveMap();
        m_waveView->PaintWaves(force);
        if (invalidate)
            m_waveView->InvalidateWaveObjects(true);
    }
    SetDefaultCursor();
    return true;
}
