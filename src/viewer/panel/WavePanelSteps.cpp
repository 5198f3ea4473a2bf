// The panel's refresh steps, run by the refresh engine on its thread.
#include "viewer/panel/WavePanel.h"

#include <QTimer>

#include "sigdb/read/SignalValue.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/WaveCfg.h"
#include "viewer/config/WavesCfg.h"
#include "viewer/panel/GuiRequestWait.h"
#include "viewer/panel/WaveCaptures.h"
#include "viewer/panel/WaveMarkers.h"
#include "viewer/views/DrawingMutexLocker.h"
#include "viewer/views/WaveTimeScale.h"

// What a, b and c mean depends on the step: zero is passed on as false and any other number as
// true. Unlock has no work to do here.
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
    case RefreshSteps::Unlock: break;
    }
}

void WavePanel::ClearViews()
{
    // Held to the end of the method, so the visible list is emptied under the drawing mutex.
    DrawingMutexLocker drawing;
    m_cfg->SetVisibleObjects({});
}

void WavePanel::ShowFullRange()
{
    // A closed database counts as having no samples. The last index is n - 1, so 1000 samples give
    // the range 0 to 999; zero is tested for because the unsigned n - 1 would wrap to a huge
    // number.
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
    if (m_markers->HasMarkers())
        m_markers->SetVisible(true);
    else
        m_markers->NewMarker(false);
}

void WavePanel::UpdateLayout()
{
    const QRect area = contentsRect();
    // Only a new width makes the visible objects redraw. A change of height alone just reaches the
    // markers and captures through the new area.
    if (area.width() != m_viewWidth) {
        for (CfgObject *object : m_cfg->GetVisibleObjects())
            object->SetRedraw(true);
        m_viewWidth = area.width();
    }
    m_markers->SetAreaRect(area);
    m_captures->SetAreaRect(area);
}

void WavePanel::UpdateVisibleObjects()
{
    m_cfg->UpdateVerticalOffsets();
}

void WavePanel::UpdateVScrollbar() {}

void WavePanel::ResetVerticalOffset()
{
    UpdateVScrollbar();
    // SetVerticalOffset takes pointers, so the two constants need variables that last for the
    // call.
    const int offset = 0;
    const bool refresh = false;
    SetVerticalOffset(&offset, &refresh);
}

void WavePanel::UpdateWaveObjects() {}

void WavePanel::UpdateNameLabels(bool remeasure, bool redrawAll, bool invalidate)
{
    Q_UNUSED(remeasure)
    Q_UNUSED(redrawAll)
    Q_UNUSED(invalidate)
}

// Returns true when there is nothing to read, with no current marker or no open database, and when
// each visible wave got its value. At the first missing value it stops and returns false: the
// waves before it have new texts, the later ones keep their old ones.
bool WavePanel::UpdateValuesAtMarker(bool remeasure, bool redrawAll, bool invalidate)
{
    Q_UNUSED(remeasure)
    Q_UNUSED(redrawAll)
    Q_UNUSED(invalidate)
    quint64 sample = 0;
    if (!m_markers->CurrentSample(&sample) || !m_sdfIntf->IsOpen())
        return true;
    const QVector<CfgObject *> objects = m_cfg->GetVisibleObjects();
    bool complete = true;
    // Held over the whole loop, because GetValue reads the signal chosen by the SelectSignal
    // before it, and another user of the database must not choose a different one in between.
    m_sdfIntf->Lock(true);
    m_sdfIntf->SetFoldingLevel(0);
    for (CfgObject *object : objects) {
        if (object->GetObjectType() != CfgObject::Wave)
            continue;
        auto *wave = static_cast<WaveCfg *>(object);
        m_sdfIntf->SelectSignal(wave->GetSignalId());
        SignalValue *value = m_sdfIntf->GetValue(sample);
        if (value == nullptr) {
            complete = false;
            break;
        }
        const int radix = wave->GetRadix();
        wave->SetValueCurrent(value->GetText(0, quint32(radix >= 1 && radix <= 5 ? radix : 0)));
    }
    m_sdfIntf->Unlock();
    return complete;
}

void WavePanel::UpdateTimeScale(bool flag)
{
    // The slot gets the addresses of flag and done, which live in this stack frame, so the method
    // has to wait until the slot has called Set.
    RequestDone done;
    emit UpdateWaveTimeScale(m_timeScale, &flag, &done);
    GuiRequestWait::ProcessingEvents(done);
}

bool WavePanel::PaintSamples(bool force, bool invalidate)
{
    Q_UNUSED(force)
    Q_UNUSED(invalidate)
    QTimer timer;
    StartBusyCursorTimer(&timer);
    SetDefaultCursor();
    return true;
}
