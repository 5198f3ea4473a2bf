// The handler's rows of the panel's edits, dialogs, searches, keys and mouse.
#include "viewer/panel/WavePanelUah.h"

#include "viewer/panel/WavePanel.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionCopyNameValue.h"
#include "viewer/shell/actions/UserActionDragAndDrop.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/actions/UserActionWaveBus.h"
#include "viewer/shell/actions/UserActionWaveGroup.h"
#include "viewer/shell/actions/UserActionWaveReorder.h"
#include "viewer/shell/actions/UserActionWaveSetColor.h"
#include "viewer/shell/actions/UserActionWaveSetFormat.h"
#include "viewer/shell/actions/UserActionWaveSetRadix.h"
#include "viewer/views/input/UserActionKeyboard.h"
#include "viewer/views/input/UserActionMouse.h"

// Maps an action's type to a panel call and returns whether the action was consumed. Apart from
// mouse actions, a known type counts as consumed even if the cast to its class fails and nothing
// is done. False tells the caller that the action was not handled here.
bool WavePanelUah::HandleEdits(UserAction *action)
{
    switch (action->getType()) {
    case UserActionType::EditSettings:
        m_panel->EditSettings();
        return true;
    case UserActionType::SetHeight:
        m_panel->SetSelectedWaveHeight();
        return true;
    case UserActionType::SetColor:
        if (auto *color = dynamic_cast<UserActionWaveSetColor *>(action))
            m_panel->SetColor(color->ColorTarget());
        return true;
    case UserActionType::SetRadix:
        if (auto *radix = dynamic_cast<UserActionWaveSetRadix *>(action))
            m_panel->SetRadix(radix->Radix());
        return true;
    case UserActionType::SetFormat:
        if (auto *format = dynamic_cast<UserActionWaveSetFormat *>(action))
            m_panel->SetFormat(format->Format());
        return true;
    case UserActionType::Rename:
        m_panel->RenameSelectedWave();
        return true;
    case UserActionType::Reorder:
        // The flags are tested in a fixed order and the first one set wins, so an action with both
        // copy and cut set only copies. The bus and group branches work the same way.
        if (auto *reorder = dynamic_cast<UserActionWaveReorder *>(action)) {
            if (reorder->Copy())
                m_panel->CopyWaves();
            else if (reorder->Cut())
                m_panel->CutWaves();
            else if (reorder->Paste())
                m_panel->PasteWaves();
            else if (reorder->Delete())
                m_panel->DeleteWaves();
            else if (reorder->Swap())
                m_panel->SwapSelectedSignals();
        }
        return true;
    case UserActionType::Bus:
        if (auto *bus = dynamic_cast<UserActionWaveBus *>(action)) {
            if (bus->Create())
                m_panel->CreateBus();
            else if (bus->Split())
                m_panel->SplitBus();
            else if (bus->Swap())
                m_panel->SwapBus();
        }
        return true;
    case UserActionType::AddSeparator:
        m_panel->AddSeparator();
        return true;
    case UserActionType::Group:
        if (auto *group = dynamic_cast<UserActionWaveGroup *>(action)) {
            if (group->Make())
                m_panel->MakeGroup();
            else if (group->Split())
                m_panel->SplitGroup();
        }
        return true;
    case UserActionType::CopyNameValue:
        // Both flags are passed on together, so one action can copy names, values or both.
        if (auto *copy = dynamic_cast<UserActionCopyNameValue *>(action))
            m_panel->CopyNamesAndValues(copy->Name(), copy->Value());
        return true;
    case UserActionType::GoToSample:
        m_panel->GoToSample(action);
        return true;
    case UserActionType::Mouse: {
        auto *mouse = dynamic_cast<UserActionMouse *>(action);
        // Unlike the other types, a mouse action of the wrong class is reported as unhandled.
        if (mouse == nullptr)
            return false;
        const int source = action->getSource();
        // Press, release, move and wheel are tried in that order, and one action leads to one call
        // at most. Release goes to HandleMouse, which has no word for it in its name.
        if (mouse->GetPress()) {
            m_panel->HandleMousePress(mouse->GetButton(), mouse->GetPosition(), source);
        } else if (mouse->GetRelease()) {
            m_panel->HandleMouse(mouse->GetButton(), mouse->GetPosition(), source);
        } else if (mouse->GetMove()) {
            m_panel->HandleMouseMove(mouse->GetPosition(), source);
        } else if (mouse->GetWheel()) {
            // Kept in a local because the panel takes the delta by address; that address is valid
            // only for the length of the call.
            const QPoint delta = mouse->GetWheelDelta();
            m_panel->HandleMouseWheel(&delta, source);
        } else {
            return false; // no kind: left unhandled
        }
        return true;
    }
    case UserActionType::Keyboard:
        // Source and key code are passed as addresses of locals, so the panel must not keep them
        // after the call. A key action that is neither press nor release is consumed without
        // effect.
        if (auto *key = dynamic_cast<UserActionKeyboard *>(action)) {
            const int source = action->getSource();
            const int code = key->GetKey();
            if (key->GetPress())
                m_panel->HandleShortcut(&source, &code);
            else if (key->GetRelease())
                m_panel->HandleKeyRelease(&source, &code);
        }
        return true;
    default:
        return false;
    }
}

// Covers two further types, but only from certain sources: searches from the name column or the
// wave area, and drags from the name column. The same types from elsewhere return false.
bool WavePanelUah::HandleEditAdditions(UserAction *action)
{
    const int source = action->getSource();
    const int type = action->getType();
    if (type == UserActionType::Find &&
        (source == UserActionSource::NameColumn || source == UserActionSource::WaveArea)) {
        auto *find = dynamic_cast<UserActionFind *>(action);
        // An action of the wrong class is consumed here and not offered further, as in most
        // branches of HandleEdits.
        if (find == nullptr)
            return true;
        const bool forward = find->Forward();
        // The first flag set decides, so a marker search takes precedence over an edge search. The
        // direction matters to the marker, edge, trigger and name searches; the two dialogs and
        // the snap toggle ignore it.
        if (find->Marker())
            m_panel->GoToMarker(forward);
        else if (find->AnyEdge())
            m_panel->FindAnyEdge(forward);
        else if (find->RisingEdge())
            m_panel->FindRisingEdge(forward);
        else if (find->FallingEdge())
            m_panel->FindFallingEdge(forward);
        else if (find->Trigger())
            m_panel->FindTrigger(forward);
        else if (find->FindSignal())
            m_panel->ShowFindSignalDialog();
        else if (find->SignalNameSearch())
            m_panel->FindSignalByName(find->Text(), forward);
        else if (find->FindValue())
            m_panel->ShowFindValueDialog();
        else if (find->SnapToggle())
            m_panel->ToggleSnapToTransition();
        return true;
    }
    if (source == UserActionSource::NameColumn && type == UserActionType::DragAndDrop) {
        auto *drag = dynamic_cast<UserActionDragAndDrop *>(action);
        if (drag == nullptr)
            return true;
        // An internal drag is tested first and passes its move and copy flags by address of
        // locals. The external start and stop carry no further data.
        if (drag->Drag()) {
            const bool move = drag->Move();
            const bool copy = drag->Copy();
            m_panel->StartDrag(&move, &copy);
        } else if (drag->ExternalDragStart()) {
            m_panel->StartExternalDrag();
        } else if (drag->ExternalDragStop()) {
            m_panel->StopExternalDrag();
        }
        return true;
    }
    // Reached by any other type and by searches or drags from a source not accepted above.
    return false;
}
