// The panel's dialogs and searches: find signal, find value, go to sample, marker navigation
// (transitions, triggers, markers) and the viewer settings.
#include "viewer/panel/WavePanel.h"

#include "viewer/config/SdfIntf.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/dialogs/AllSignalsDialog.h"
#include "viewer/panel/search/FindSignal.h"
#include "viewer/panel/search/FindValue.h"
#include "viewer/panel/dialogs/GoToSampleDialog.h"
#include "viewer/panel/dialogs/GuiThreadCall.h"
#include "viewer/panel/markers/WaveMarker.h"
#include "viewer/panel/markers/WaveMarkers.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/panel/search/WaveSearch.h"
#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserActionGoToSample.h"
#include "viewer/shell/settings/GuiSettingsDialog.h"

// Gives the one search object the panel's present configuration, database and marker access on
// each call, so callers go through here rather than use m_search directly.
WaveSearch *WavePanel::Search()
{
    m_search->SetWavesCfg(m_cfg);
    m_search->SetSdfIntf(m_sdfIntf);
    // The lambdas read m_markers when they run, not when they are made, so they follow a replaced
    // marker set; -1 stands for no current marker.
    m_search->SetMarkers(
        [this]() -> qint64 {
            quint64 sample = 0;
            return m_markers != nullptr && m_markers->CurrentSample(&sample) ? qint64(sample) : -1;
        },
        [this](quint64 sample) {
            if (m_markers != nullptr)
                m_markers->MoveCurrentMarkerToSample(sample);
        });
    return m_search;
}

// Find dialogs ---------------------------------------------------------------------------------

void WavePanel::ShowFindSignalDialog()
{
    // One dialog at a time: a second request only brings the open one to the front.
    if (m_findSignal != nullptr) {
        m_findSignal->activateWindow();
        return;
    }
    m_findSignal = new FindSignal(m_cfg->GetFindSettings(), this);
    m_findSignal->setWindowFlag(Qt::Window);
    connect(m_findSignal, &QDialog::finished, this, &WavePanel::FindSignalNameFinished);
    connect(m_findSignal, &FindSignal::UserActionEvent, this, &WavePanel::UserActionEvent);
    connect(this, &WavePanel::FindSignalMessage, m_findSignal, &FindSignal::SetMessage);
    m_findSignal->show();
}

void WavePanel::ShowFindValueDialog()
{
    if (m_findValue != nullptr) {
        m_findValue->activateWindow();
        return;
    }
    quint64 sample = 0;
    // The dialog opens only when there is a current marker; the sample read here serves just as
    // that test, since the callback below asks again on demand.
    if (m_markers == nullptr || !m_markers->CurrentSample(&sample))
        return;
    m_findValue = new FindValue(
        m_cfg, m_sdfIntf,
        [this]() -> qint64 {
            quint64 s = 0;
            return m_markers != nullptr && m_markers->CurrentSample(&s) ? qint64(s) : -1;
        },
        this);
    m_findValue->setWindowFlag(Qt::Window);
    // The dialog gets the mutex of the panel's refresh before it is shown, thus before a user can
    // start a search in it.
    m_findValue->SetTreeMutex(&m_refresh->RefreshMutex());
    connect(m_findValue, &QDialog::finished, this, &WavePanel::FindSignalValueFinished);
    connect(m_findValue, &FindValue::UserActionEvent, this, &WavePanel::UserActionEvent);
    connect(this, &WavePanel::FindValueUpdateSignal, m_findValue, &FindValue::UpdateSignal);
    m_findValue->show();
}

// Runs inside the dialog's own finished signal, so the dialog must not be destroyed on the spot;
// deleteLater waits for the event loop. Clearing the pointer at once lets the next request open a
// new dialog.
void WavePanel::FindSignalNameFinished(int)
{
    if (m_findSignal != nullptr)
        m_findSignal->deleteLater();
    m_findSignal = nullptr;
}

void WavePanel::FindSignalValueFinished(int)
{
    // The dialog stopped its search when it closed.
    if (m_findValue != nullptr)
        m_findValue->deleteLater();
    m_findValue = nullptr;
}

void WavePanel::FindValueRequest()
{
    // The find-value dialog searches by itself.
}

// The test and the stop run together on the GUI thread, so a close handled there cannot come
// between them, and the caller goes on only after StopSearch has returned.
void WavePanel::StopValueSearch()
{
    GuiThreadCall::Run([this] {
        if (m_findValue != nullptr)
            m_findValue->StopSearch();
    });
}

// Deletes the all-signals dialog too. The widgets are destroyed on the caller's thread, so this
// has to be called on the GUI thread; deleting a null pointer does nothing, so a dialog that was
// not opened needs no test.
void WavePanel::DeleteFindDialogs()
{
    delete m_findSignal.data();
    delete m_findValue.data();
    delete m_allSignals.data();
}

// Go to sample and marker navigation -----------------------------------------------------------

void WavePanel::GoToSample(const UserAction *action)
{
    if (m_markers == nullptr || m_cfg->GetNrOfSamples() == 0)
        return;
    quint64 current = 0;
    if (!m_markers->CurrentSample(&current))
        return;
    quint64 sample = 0;
    bool ok = false;
    if (auto *goTo = dynamic_cast<const UserActionGoToSample *>(action); goTo != nullptr && goTo->HasSample()) {
        // A hit of the value search: no question.
        sample = goTo->Sample();
        ok = sample < m_cfg->GetNrOfSamples();
    } else {
        // The last sample is the count less one, 999 for 1000 samples; the test for 0 samples
        // above keeps this from wrapping around.
        const quint64 maximum = m_cfg->GetNrOfSamples() - 1;
        // Run returns only after the lambda has finished, so the lambda may write to these local
        // variables.
        GuiThreadCall::Run([&] { ok = GoToSampleDialog::Ask(current, maximum, &sample); });
    }
    if (!ok)
        return;
    m_markers->MoveCurrentMarkerToSample(sample);
    CenterOnCurrentMarker();
    Refresh(MarkerMoved);
}

void WavePanel::GoToMarker(bool forward)
{
    if (m_markers == nullptr)
        return;
    WaveMarker *marker = forward ? m_markers->NextMarker() : m_markers->PreviousMarker();
    // With no marker in that direction the current one stays, and the view is still centred on it.
    if (marker != nullptr)
        m_markers->SetCurrentMarker(marker);
    CenterOnCurrentMarker();
    Refresh(MarkerMoved);
}

void WavePanel::FindEdge(bool forward, int kind)
{
    if (Search()->GoToTransition(forward, kind))
        ShowCurrentMarker();
}

void WavePanel::FindAnyEdge(bool forward)
{
    FindEdge(forward, WaveSearch::AnyEdge);
}

void WavePanel::FindRisingEdge(bool forward)
{
    FindEdge(forward, WaveSearch::RisingEdge);
}

void WavePanel::FindFallingEdge(bool forward)
{
    FindEdge(forward, WaveSearch::FallingEdge);
}

void WavePanel::FindTrigger(bool forward)
{
    if (Search()->GoToTrigger(forward))
        ShowCurrentMarker();
}

void WavePanel::SnapCurrentMarker()
{
    if (m_markers == nullptr || !m_cfg->GetSnapToTransition() || Search()->IsCurrentMarkerOnTransition())
        return;
    const qint64 previous = Search()->FindTransition(false, WaveSearch::AnyEdge);
    const qint64 next = Search()->FindTransition(true, WaveSearch::AnyEdge);
    if (previous < 0 && next < 0)
        return;
    // A side without a transition is passed as the largest 64-bit number: previous 120 and next -1
    // become 120 and ~0.
    m_markers->SnapCurrentMarker(previous < 0 ? ~quint64(0) : quint64(previous), next < 0 ? ~quint64(0) : quint64(next));
}

// Settings -------------------------------------------------------------------------------------

void WavePanel::EditSettings()
{
    bool changed = false;
    bool heightChanged = false, spacingChanged = false, colorChanged = false;
    int oldHeight = 0;
    int oldSpacing = 0;
    QColor oldColor;
    GuiThreadCall::Run([&] {
        GuiSettingsDialog dialog(nullptr);
        connect(&dialog, &GuiSettingsDialog::UserActionEvent, this, &WavePanel::UserActionEvent);
        dialog.exec();
        // The answers are copied out while the dialog exists; it is destroyed at the end of this
        // lambda.
        changed = dialog.SettingsChanged();
        heightChanged = dialog.DefaultWaveHeightChanged(oldHeight);
        spacingChanged = dialog.WaveSpacingChanged(oldSpacing);
        colorChanged = dialog.DefaultWaveColorChanged(oldColor);
    });
    // The shortcuts are reloaded before the test of changed, so this happens even when the dialog
    // reports no changed settings.
    m_keyMapStore->Reload();
    LoadShortcutSet();
    if (!changed)
        return;
    if (heightChanged || spacingChanged || colorChanged)
        ApplyDefaultWaveChanges(oldHeight, oldSpacing, oldColor);
    Refresh(SettingsChanged);
    emit DefaultSettingsChanged(this);
}

// All-signals dialog ---------------------------------------------------------------------------

void WavePanel::ToggleAllSignalsDialog()
{
    if (!m_sdfIntf->IsOpen())
        return;
    GuiThreadCall::Run([this] {
        if (m_allSignals != nullptr) {
            delete m_allSignals.data();
            return;
        }
        // The dialog has no parent, so the panel has to delete it itself. Init comes before show
        // because showing it reloads the list.
        m_allSignals = new AllSignalsDialog(nullptr);
        m_allSignals->Init(m_sdfIntf, &m_idCounter);
        connect(m_allSignals, &AllSignalsDialog::UserActionEvent, this, &WavePanel::UserActionEvent);
        connect(m_allSignals, &QDialog::finished, this, &WavePanel::AllSignalsFinished);
        m_allSignals->show();
    });
}

// The dialog is deleted, not just hidden, and on the GUI thread whichever thread the call comes
// from.
void WavePanel::HideAllSignalsDialog()
{
    GuiThreadCall::Run([this] { delete m_allSignals.data(); });
}

void WavePanel::AllSignalsFinished(int)
{
    if (m_allSignals != nullptr)
        m_allSignals->deleteLater();
    m_allSignals = nullptr;
}

AllSignalsDialog *WavePanel::GetAllSignalsDialog() const
{
    return m_allSignals.data();
}

void WavePanel::ApplyDefaultWaveChanges(int oldHeight, int oldSpacing, const QColor &oldColor)
{
    TolvexPersistentSettings *settings = TolvexPersistentSettings::Instance();
    const int height = int(settings->DefaultWaveHeight());
    const int spacing = int(settings->WaveSpacing());
    const QColor color = settings->DefaultWaveColor();
    {
        // The tree lock covers just this block and is released before StoreCfg.
        auto lock = LockTree();
        for (CfgObject *object : *m_cfg->GetDisplayedObjects()) {
            // An object at the old default height takes the new default and gets no spacing
            // correction; other heights move by the difference, so 40 becomes 42 when the spacing
            // goes from 4 to 6.
            if (object->GetHeight() == oldHeight)
                object->SetHeight(height);
            else if (spacing != oldSpacing)
                object->SetHeight(object->GetHeight() + spacing - oldSpacing);
            auto *wave = qobject_cast<WaveCfg *>(object);
            // Only a wave still in the old default colour follows the new one; a different colour
            // is kept.
            if (wave != nullptr && wave->GetWaveColor() == oldColor)
                wave->SetWaveColor(color);
            object->SetRedraw(true);
        }
    }
    StoreCfg();
}
