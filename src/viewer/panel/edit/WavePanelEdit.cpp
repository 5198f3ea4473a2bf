// The panel's edits of the displayed signals: names, heights, radix, format and colours; buses
// built, split, swapped and expanded in the database; rows swapped, copied, cut, pasted and
// deleted; separators and groups; names and values to the clipboard.
#include "viewer/panel/WavePanel.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QInputDialog>

#include "foundation/messages/VelMsgBox.h"
#include "sigdb/read/SignalDefinition.h"
#include "viewer/config/actions/CreateBusTreeEdit.h"
#include "viewer/config/actions/ExpandBusTreeEdit.h"
#include "viewer/config/document/ObjectReorder.h"
#include "viewer/config/actions/SdfActionCreateBus.h"
#include "viewer/config/actions/SdfActionExpandBus.h"
#include "viewer/config/actions/SdfActionSplitBus.h"
#include "viewer/config/actions/SdfActionSwapBus.h"
#include "viewer/config/actions/SdfActionTree.h"
#include "viewer/config/SdfIntf.h"
#include "viewer/config/text/ShortSignalName.h"
#include "viewer/config/actions/SplitBusTreeEdit.h"
#include "viewer/config/actions/SwapBusTreeEdit.h"
#include "viewer/config/document/WaveCfg.h"
#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/dialogs/ActionProgressPoller.h"
#include "viewer/panel/edit/AnalogWaveCfg.h"
#include "viewer/panel/edit/CreateBusDialog.h"
#include "viewer/panel/edit/GroupMake.h"
#include "viewer/panel/dialogs/GuiThreadCall.h"
#include "viewer/panel/edit/SeparatorAdd.h"
#include "viewer/panel/refresh/WavePanelRefresh.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/drawing/GuiThreadMutexLocker.h"
#include "viewer/views/widgets/RenameDialog.h"

namespace {
constexpr int NoStep = 255; // a refresh code that runs no step
}

// The returned lock holds the mutex until it leaves the caller's scope. The mutex is recursive, so
// ApplyName can take it again while RenameSelectedWave still holds it.
std::unique_lock<std::recursive_mutex> WavePanel::LockTree()
{
    // Edits of the context menu run on the GUI thread, which a refresh pass may wait for.
    return GuiThreadMutexLocker::Acquire(m_refresh->RefreshMutex());
}

// Names ----------------------------------------------------------------------------------------

void WavePanel::RenameSelectedWave()
{
    CfgObject *first = nullptr;
    QString name;
    {
        auto lock = LockTree();
        const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
        if (selected.isEmpty())
            return;
        first = selected.first();
        name = first->GetName();
    }
    // The id is carried across the dialog instead of the pointer, because the mutex is free while
    // the user types and the row is looked up again afterwards.
    const int objectId = first->GetObjectId();
    qint32 result = 0;
    bool reset = false;
    // The lambda writes to name, result and reset by reference, so the code below depends on the
    // dialog having closed before Run returns.
    GuiThreadCall::Run([&] {
        RenameDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Rename Signal"));
        dialog.SetLabelText(QStringLiteral("New signal name:"));
        dialog.SetText(name);
        dialog.SetActionText(QStringLiteral("Reset to Default"));
        dialog.SetActionVisible(true);
        dialog.resize(500, dialog.height());
        result = dialog.exec();
        reset = dialog.ActionClicked();
        if (!reset && result == 1)
            name = dialog.Text();
    });
    auto lock = LockTree();
    // The row may have gone while the dialog was open.
    first = m_cfg->FindObjectById(objectId);
    if (first == nullptr)
        return;
    // Reset is tested before the dialog result, so a click on the reset action counts whatever
    // value exec returned. Without it, only result 1 leads to a rename.
    if (reset) {
        auto *wave = qobject_cast<WaveCfg *>(first);
        if (wave == nullptr)
            return;
        // The name is copied while the database is locked. After Unlock the definition pointer is
        // only compared with null and not followed.
        m_sdfIntf->Lock(false);
        const SignalDefinition *definition = m_sdfIntf->GetSignalDefinition(wave->GetSignalId());
        const QString databaseName = definition != nullptr ? definition->GetName() : QString();
        m_sdfIntf->Unlock();
        if (definition == nullptr)
            return;
        name = databaseName;
    } else if (result != 1) {
        return;
    }
    ApplyName(first, name);
}

// The stored width belongs to the old name, so it is zeroed before UpdateTextWidths runs. The lock
// taken here ends before the refresh and the store.
void WavePanel::ApplyName(CfgObject *object, const QString &name)
{
    {
        auto lock = LockTree();
        object->SetName(name);
        object->SetNameStringWidth(0);
        m_cfg->UpdateTextWidths();
    }
    Refresh(Renamed);
    StoreCfg();
}

// Heights --------------------------------------------------------------------------------------

void WavePanel::SetSelectedWaveHeight()
{
    // 18 is the proposal when no row or several rows are selected. A single selected row proposes
    // its own height, so a row of height 40 opens the dialog at 40.
    quint32 proposal = 18;
    {
        auto lock = LockTree();
        const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
        if (selected.size() == 1)
            proposal = quint32(selected.first()->GetHeight());
    }
    quint32 height = proposal;
    GuiThreadCall::Run([&height] {
        Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
        flags &= ~Qt::WindowContextHelpButtonHint;
        height = quint32(QInputDialog::getInt(nullptr, QStringLiteral("Set Height"), QStringLiteral("New item height:"),
                                              int(height), 0, 9999, 1, nullptr, flags));
    });
    // QInputDialog::getInt returns its start value on cancel, so an unchanged height means there
    // is nothing to apply.
    if (height != proposal)
        ApplyHeight(int(height));
}

void WavePanel::ApplyHeight(int height)
{
    EditSelected(HeightChanged, [height](CfgObject *object) {
        object->SetHeight(height);
        return true;
    });
}

// Shared path of the height and colour edits. The callback returns whether it changed the object,
// and only those objects are marked for redraw. The lock taken here is released before the refresh
// and the store, which run even if no object was changed.
void WavePanel::EditSelected(RefreshFlags code, const std::function<bool(CfgObject *)> &edit)
{
    {
        auto lock = LockTree();
        for (CfgObject *object : m_cfg->GetSelectedObjects()) {
            if (edit(object))
                object->SetRedraw(true);
        }
    }
    Refresh(code);
    StoreCfg();
}

// Radix and format -----------------------------------------------------------------------------

void WavePanel::SetRadix(int radix)
{
    emit ShowProgressBusDialog(QStringLiteral("Setting radix..."), true);
    LockUi(UiFeature::EditSignals);
    // The code becomes RadixChanged only once a wave has been edited. A selection without waves
    // keeps NoStep, and the final Refresh then runs no step.
    int code = NoStep;
    {
        auto lock = LockTree();
        for (CfgObject *object : m_cfg->GetSelectedObjects()) {
            if (auto *wave = qobject_cast<WaveCfg *>(object)) {
                wave->SetRadix(radix);
                code = RadixChanged;
            }
        }
    }
    // Signal editing stays locked until the wait for the config I/O has returned, and only then
    // does the refresh follow.
    StoreCfg();
    m_cfg->WaitCfgIoDone();
    UnlockUi(UiFeature::EditSignals);
    Refresh(RefreshFlags(code));
    emit ShowProgressBusDialog(QString(), false);
}

// Format 1 opens the analog dialog and finishes through SetRadix. Any other format turns the
// selected waves back to digital at the default height, leaving rows that are not waves untouched.
void WavePanel::SetFormat(int format)
{
    QVector<CfgObject *> selected;
    {
        GuiThreadMutexLocker lock(&m_refresh->RefreshMutex());
        selected = m_cfg->GetSelectedObjects();
    }
    if (selected.isEmpty())
        return;
    if (format == 1) {
        // Only a wave can be shown as analog; its width must fit the 64-bit scale.
        auto *first = qobject_cast<WaveCfg *>(selected.first());
        if (first == nullptr)
            return;
        // A bus of exactly 64 bits passes; one of 65 bits ends here with the message and no
        // change.
        if (first->GetWidthInBits() > 64) {
            VelMsgBox::information(this, QStringLiteral("Size Error"), QStringLiteral("Analog buses are limited to 64 bits."),
                                   QMessageBox::Ok);
            return;
        }
        auto *dialog = new AnalogWaveCfg(this);
        dialog->SetWaves(&selected);
        dialog->exec();
        const int radix = dialog->GetRadix();
        dialog->deleteLater();
        // The radix was read before the dialog was given up for deletion. SetRadix does its own
        // store and refresh, so this branch returns without reaching the ones below.
        SetRadix(radix);
        return;
    }
    {
        GuiThreadMutexLocker lock(&m_refresh->RefreshMutex());
        const int height = int(TolvexPersistentSettings::Instance()->DefaultWaveHeight());
        for (CfgObject *object : selected) {
            if (auto *wave = qobject_cast<WaveCfg *>(object)) {
                wave->SetAnalog(false);
                wave->SetHeight(height);
                wave->SetRedraw(true);
            }
        }
    }
    Refresh(FormatChanged);
    StoreCfg();
}

// Colours --------------------------------------------------------------------------------------

void WavePanel::SetColor(int code)
{
    // The code chooses the target: 0x30001 the name, 0x30002 the value, 0x30003 the wave and
    // 0x30004 all three. 0x30005 restores the default colours without opening the picker.
    QVector<CfgObject *> selected;
    {
        auto lock = LockTree();
        selected = m_cfg->GetSelectedObjects();
    }
    // The first selected row decides whether value and wave colours are handled at all. If it is
    // not a wave, code 0x30004 changes name colours only.
    auto *firstWave = selected.isEmpty() ? nullptr : qobject_cast<WaveCfg *>(selected.first());
    if (code == 0x30005 && !selected.isEmpty()) {
        SetNameColor(Qt::white);
        if (firstWave != nullptr) {
            SetValueColor(Qt::white);
            SetWaveColor(TolvexPersistentSettings::Instance()->DefaultWaveColor());
        }
        return;
    }
    // The picker starts from the first row's present colour for the chosen target; 0x30004 starts
    // from its wave colour. With no matching source the colour stays a default QColor, which is
    // invalid.
    QColor color;
    if (!selected.isEmpty()) {
        if (code == 0x30001)
            color = selected.first()->GetNameColor();
        else if (firstWave != nullptr && code == 0x30002)
            color = firstWave->GetValueColor();
        else if (firstWave != nullptr && (code == 0x30003 || code == 0x30004))
            color = firstWave->GetWaveColor();
    }
    // Stays false unless the dialog is accepted, so a cancelled picker leaves the colours as they
    // are.
    bool ok = false;
    GuiThreadCall::Run(
        [&] {
            QColorDialog dialog(color);
            ok = dialog.exec() == QDialog::Accepted;
            if (ok)
                color = dialog.selectedColor();
        },
        GuiThreadCall::Wait::Sleeping);
    if (!ok)
        return;
    switch (code) {
    case 0x30001:
        SetNameColor(color);
        break;
    case 0x30002:
        if (firstWave != nullptr)
            SetValueColor(color);
        break;
    case 0x30003:
        if (firstWave != nullptr)
            SetWaveColor(color);
        break;
    case 0x30004:
        // Each setter goes through EditSelected, so setting all three colours stores and refreshes
        // three times.
        SetNameColor(color);
        if (firstWave != nullptr) {
            SetValueColor(color);
            SetWaveColor(color);
        }
        break;
    default:
        break;
    }
}

void WavePanel::SetNameColor(const QColor &color)
{
    EditSelected(ColorChanged, [&color](CfgObject *object) {
        object->SetNameColor(color);
        return true;
    });
}

void WavePanel::SetValueColor(const QColor &color)
{
    EditSelected(ColorChanged, [&color](CfgObject *object) {
        auto *wave = qobject_cast<WaveCfg *>(object);
        if (wave != nullptr)
            wave->SetValueColor(color);
        // Returning false for a row that is not a wave keeps EditSelected from marking it for
        // redraw.
        return wave != nullptr;
    });
}

void WavePanel::SetWaveColor(const QColor &color)
{
    EditSelected(ColorChanged, [&color](CfgObject *object) {
        auto *wave = qobject_cast<WaveCfg *>(object);
        if (wave != nullptr)
            wave->SetWaveColor(color);
        return wave != nullptr;
    });
}

// Buses ----------------------------------------------------------------------------------------

int WavePanel::ApplyBusAction(SdfAction *action, bool *newSignal)
{
    // Under the refresh mutex (the caller holds it).
    *newSignal = false;
    // The result is 1 when the action was merged, 0 when it was applied and added to the action
    // tree, and otherwise the failure code of Apply. Ownership follows it: on 0 the tree keeps the
    // action, on any other value the caller deletes it.
    bool sameSource = false;
    if (m_cfg->GetSdfActionTree()->MergeAction(action, &sameSource)) {
        return 1; // merged: the recorded edit stands for it
    }
    qint8 progress = 0;
    // The poller is given the address of a local, so it has to be stopped before this method
    // returns, on failure as well as on success.
    ActionProgressPoller *poller = StartProgressPoller(&progress);
    bool changed = false;
    const int result = action->Apply(&progress, &changed);
    StopProgressPoller(poller);
    if (result != 0)
        return result;
    // Only a freshly applied action gets here. The flag set next makes the caller reload the
    // database, while a merged action needs just a refresh.
    m_cfg->GetSdfActionTree()->AddChild(action);
    *newSignal = true;
    return 0;
}

// Common end of create, split and expand; the caller has already locked EditSignals. The store is
// waited for before anything is read again or unlocked.
void WavePanel::FinishBusOperation(bool reload, RefreshFlags code)
{
    StoreCfg();
    m_cfg->WaitCfgIoDone();
    if (reload) {
        const bool lockUi = false;
        // A nonzero return means the reload failed to take over, so the UI is unlocked here. On
        // zero the lock is left set by this method, and the refresh code is not used.
        if (Reload(&lockUi) != 0)
            UnlockUi(UiFeature::EditSignals);
        return;
    }
    UnlockUi(UiFeature::EditSignals);
    Refresh(code);
}

void WavePanel::CreateBus()
{
    QVector<CfgObject *> waves;
    {
        auto lock = LockTree();
        waves = m_cfg->GetSelectedObjects();
    }
    // A bus needs at least two selected rows.
    if (waves.size() <= 1)
        return;
    QString name;
    bool accepted = false;
    GuiThreadCall::Run([&] { accepted = CreateBusDialog::Ask(&waves, &name); }, GuiThreadCall::Wait::Sleeping);
    if (!accepted)
        return;
    emit ShowProgressBusDialog(QStringLiteral("Creating bus..."), true);
    LockUi(UiFeature::EditSignals);
    m_cfg->WaitCfgIoDone();
    bool newSignal = false;
    {
        auto lock = LockTree();
        // Prepending reverses the row order: waves with signal ids 5, 6 and 7 from top to bottom
        // give the list 7, 6, 5. Rows that are not waves are left out.
        QVector<quint32> sources;
        for (CfgObject *object : waves) {
            if (auto *wave = qobject_cast<WaveCfg *>(object))
                sources.prepend(wave->GetSignalId());
        }
        auto *action = new SdfActionCreateBus(m_sdfIntf);
        action->SetSrcIds(sources);
        const int result = ApplyBusAction(action, &newSignal);
        // Read before the delete below, since a merged action is destroyed although its
        // destination id is still needed for the tree edit.
        const quint32 bus = action->GetDstId();
        // A merge skips the database work only; the rows still have to be changed to show the bus,
        // so the tree edit runs for 1 as well as for 0.
        if (result == 1 || result == 0) {
            CreateBusTreeEdit edit(m_sdfIntf, m_cfg, m_reorder);
            edit.SetWaves(waves);
            edit.SetNewSignalId(bus);
            edit.SetBusName(name);
            edit.Execute();
        }
        // On 0 the action tree holds the action, so it must not be deleted here.
        if (result != 0)
            delete action;
    }
    emit ShowProgressBusDialog(QString(), false);
    FinishBusOperation(newSignal, BusCreated);
}

// Shared by SplitBus and ExpandBus, which call it with the tree lock held. It takes over the new
// action: either the action tree keeps it or it is deleted before the return.
int WavePanel::RunBitsAction(SdfActionBits *action, WaveCfg *wave, bool split, bool *newSignal)
{
    action->SetSrcId(wave->GetSignalId());
    action->SetDstIds(WaveCfg::ChildSignalIds(wave));
    const int result = ApplyBusAction(action, newSignal);
    // Copied out of the action because a merged one is deleted below.
    const QVector<quint32> bits = action->GetDstIds();
    // Starts as the action's result so that a failure code passes straight through with no tree
    // edit. When the edit runs, its own result replaces this: a merge giving 1 followed by an edit
    // giving 0 returns 0.
    int edited = result;
    if (result == 1 || result == 0) {
        if (split) {
            SplitBusTreeEdit edit(m_sdfIntf, m_cfg, m_reorder);
            edit.SetSourceWave(wave);
            edit.SetDstIds(bits);
            edited = edit.Execute();
        } else {
            ExpandBusTreeEdit edit(m_sdfIntf, m_cfg, m_reorder);
            edit.SetSourceWave(wave);
            edit.SetDstIds(bits);
            edited = edit.Execute();
        }
    }
    if (result != 0)
        delete action;
    return edited;
}

void WavePanel::SplitBus()
{
    auto lockCheck = LockTree();
    const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
    auto *wave = selected.isEmpty() ? nullptr : qobject_cast<WaveCfg *>(selected.first());
    // Released by hand so that this lock is not held while the progress signal is emitted and the
    // UI is locked. It is taken again for the edit.
    lockCheck.unlock();
    if (wave == nullptr)
        return;
    emit ShowProgressBusDialog(QStringLiteral("Splitting bus..."), true);
    LockUi(UiFeature::EditSignals);
    bool newSignal = false;
    {
        auto lock = LockTree();
        RunBitsAction(new SdfActionSplitBus(m_sdfIntf), wave, true, &newSignal);
    }
    emit ShowProgressBusDialog(QString(), false);
    // The flag is false for a merged or failed split, which then ends in a plain refresh instead
    // of a reload.
    FinishBusOperation(newSignal, BusSplit);
}

// Returns -1 for a null wave without touching the UI, 0 on success and otherwise the code from
// RunBitsAction.
int WavePanel::ExpandBus(WaveCfg *wave)
{
    if (wave == nullptr)
        return -1;
    emit ShowProgressBusDialog(QStringLiteral("Expanding bus..."), true);
    LockUi(UiFeature::EditSignals);
    bool newSignal = false;
    int result = 0;
    {
        auto lock = LockTree();
        result = RunBitsAction(new SdfActionExpandBus(m_sdfIntf), wave, false, &newSignal);
        // A failed expand leaves the bus as it was: collapsed.
        if (result != 0 && result != 1)
            wave->SetExpanded(!wave->IsExpanded());
    }
    emit ShowProgressBusDialog(QString(), false);
    FinishBusOperation(newSignal, BusExpanded);
    // 1 counts as success inside this file, so callers are given 0 for it.
    return result == 1 ? 0 : result;
}

void WavePanel::SwapBus()
{
    auto lockCheck = LockTree();
    const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
    auto *wave = selected.isEmpty() ? nullptr : qobject_cast<WaveCfg *>(selected.first());
    lockCheck.unlock();
    if (wave == nullptr)
        return;
    emit ShowProgressBusDialog(QStringLiteral("Swapping bus..."), true);
    LockUi(UiFeature::EditSignals);
    // Remains -1 when the action fails, which sends the end of the method down the refresh path
    // instead of the reload.
    int edited = -1;
    {
        auto lock = LockTree();
        auto *action = new SdfActionSwapBus(m_sdfIntf);
        // Both ends start as the wave's own id for the merge attempt. The new id therefore differs
        // from it only if MergeAction has rewritten the end that is picked: the destination with
        // sameSource, the source without it.
        action->SetSrcId(wave->GetSignalId());
        action->SetDstId(wave->GetSignalId());
        bool sameSource = false;
        int result = 0;
        quint32 newId = 0;
        if (m_cfg->GetSdfActionTree()->MergeAction(action, &sameSource)) {
            newId = sameSource ? action->GetDstId() : action->GetSrcId();
            result = 1;
        } else {
            // The destination used for the merge attempt is cleared before Apply, and the id of
            // the swapped signal is read back once Apply has succeeded.
            action->SetDstId(0);
            qint8 progress = 0;
            ActionProgressPoller *poller = StartProgressPoller(&progress);
            bool changed = false;
            result = action->Apply(&progress, &changed);
            StopProgressPoller(poller);
            if (result == 0) {
                m_cfg->GetSdfActionTree()->AddChild(action);
                newId = action->GetDstId();
            }
        }
        if (result == 0 || result == 1) {
            SwapBusTreeEdit edit(m_sdfIntf, m_cfg, m_reorder);
            edit.SetSourceWave(wave);
            edit.SetNewSignalId(newId);
            edited = edit.Execute();
        }
        // The same ownership rule as in ApplyBusAction: only result 0 has handed the action to the
        // tree.
        if (result != 0)
            delete action;
    }
    StoreCfg();
    m_cfg->WaitCfgIoDone();
    // The database is read again whenever the tree now shows the other signal, so that it is known.
    if (edited == 0) {
        const bool lockUi = false;
        if (Reload(&lockUi) != 0)
            UnlockUi(UiFeature::EditSignals);
    } else {
        UnlockUi(UiFeature::EditSignals);
        Refresh(SignalsSwapped);
    }
    emit ShowProgressBusDialog(QString(), false);
}

// Rows -----------------------------------------------------------------------------------------

void WavePanel::SwapSelectedSignals()
{
    QVector<CfgObject *> selected;
    {
        auto lock = LockTree();
        selected = m_cfg->GetSelectedObjects();
    }
    if (!selected.isEmpty())
        SwapSignals(selected, true);
}

// The flag controls just the progress dialog. The swap, the store and the refresh are the same
// either way.
void WavePanel::SwapSignals(const QVector<CfgObject *> &objects, bool withProgress)
{
    if (withProgress)
        emit ShowProgressBusDialog(QStringLiteral("Swapping signals..."), true);
    {
        auto lock = LockTree();
        m_reorder->SwapObjects(objects);
    }
    StoreCfg();
    Refresh(SignalsSwapped);
    if (withProgress)
        emit ShowProgressBusDialog(QString(), false);
}

void WavePanel::CopyWaves()
{
    auto lock = LockTree();
    m_reorder->SetObjects(m_cfg->GetSelectedObjects(), false);
}

// Copy and cut differ only in the flag given to SetObjects. PasteWaves does not repeat it, so
// m_reorder has to remember which of the two came first.
void WavePanel::CutWaves()
{
    auto lock = LockTree();
    m_reorder->SetObjects(m_cfg->GetSelectedObjects(), true);
}

void WavePanel::PasteWaves()
{
    {
        auto lock = LockTree();
        const QVector<CfgObject *> selected = m_cfg->GetSelectedObjects();
        if (selected.isEmpty())
            return;
        // The first selected row is the anchor, which is why an empty selection returns earlier
        // without raising an event. Offsets are updated under the same lock as the paste.
        m_reorder->PasteAt(selected.first(), false);
        m_cfg->UpdateVerticalOffsets();
    }
    // Paste and delete call neither StoreCfg nor Refresh themselves; they raise a ConfigChanged
    // action once the lock has been released.
    emit UserActionEvent(new UserAction(UserActionSource::NameColumn, UserActionType::ConfigChanged, 1));
}

void WavePanel::DeleteWaves()
{
    {
        auto lock = LockTree();
        // An empty selection is passed on as it is, and the event below is still raised.
        m_reorder->DeleteObjects(m_cfg->GetSelectedObjects(), true, false);
        m_cfg->UpdateVerticalOffsets();
    }
    emit UserActionEvent(new UserAction(UserActionSource::NameColumn, UserActionType::ConfigChanged, 1));
}

void WavePanel::AddSeparator()
{
    // The mutex is handed over instead of being locked here, because Run must leave it free while
    // the user types. Locking it around Run would hold up anyone else who needs the tree until the
    // dialog closes.
    SeparatorAdd add(m_cfg, m_reorder, &m_refresh->RefreshMutex());
    add.Run();
    StoreCfg();
    Refresh(SeparatorAdded);
}

void WavePanel::MakeGroup()
{
    // As with the separator, GroupMake is given the mutex and no lock is taken here. The store and
    // the refresh follow whatever the outcome.
    GroupMake make(m_cfg, m_reorder, &m_refresh->RefreshMutex());
    make.MakeGroup();
    StoreCfg();
    Refresh(GroupsChanged);
}

void WavePanel::SplitGroup()
{
    GroupMake make(m_cfg, m_reorder, &m_refresh->RefreshMutex());
    make.SplitGroup();
    StoreCfg();
    Refresh(GroupsChanged);
}

// Builds one line per selected row. A wave named clk with the value 1 gives "clk, 1" with both
// flags, "clk" with names only and "1" with values only. A row without a value still adds its
// newline, so the lines match the rows.
void WavePanel::CopyNamesAndValues(bool names, bool values)
{
    QString text;
    {
        auto lock = LockTree();
        const bool shortNames = m_cfg->GetShortSignalNames();
        for (CfgObject *object : m_cfg->GetSelectedObjects()) {
            if (names)
                text += ShortSignalName(object->GetName(), shortNames);
            auto *wave = qobject_cast<WaveCfg *>(object);
            if (values && wave != nullptr && !wave->GetValueCurrent().isEmpty()) {
                if (names)
                    text += QStringLiteral(", ");
                text += wave->GetValueCurrent();
            }
            text += QLatin1Char('\n');
        }
    }
    // Every selected row adds at least a newline, so the text is empty only when nothing was
    // selected. The clipboard then keeps its content.
    if (text.isEmpty())
        return;
    // Qt allows the clipboard to be used from the GUI thread only, and the text is a local
    // captured by reference, so the call has to finish before this method returns.
    GuiThreadCall::Run([&text] { QApplication::clipboard()->setText(text, QClipboard::Clipboard); },
                       GuiThreadCall::Wait::Sleeping);
}
