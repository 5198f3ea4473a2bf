/*
 * Fills a given tool bar with icon buttons and an event-type box, and translates clicks into
 * heap-allocated actions sent through UserActionEvent. The constructor lays everything out in
 * display order and ties each button to a slot; the slot builds the action, and the receiver of
 * the signal does the work. Previous and next event share EmitEventSearch, which reads the box at
 * the moment of the click. The widgets belong to the tool bar, so the pointers kept here are valid
 * only as long as it lives. The feature table links a lockable feature to its widget.
 */
#include "viewer/shell/window/MainToolbar.h"

#include "viewer/shell/locking/UiFeatures.h"
#include "viewer/shell/locking/UiLocker.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionMarker.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/ViewerIcons.h"
#include "viewer/views/input/UserActionZoom.h"

#include <QComboBox>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

namespace {
// Indexes of the event-type box.
enum EventKind { AnyTransition = 0, RisingEdge = 1, FallingEdge = 2, Trigger = 4, Marker = 6 };
} // namespace

MainToolbar::MainToolbar(QToolBar *toolBar) : QObject(nullptr)
{
    ViewerIcons::Load();
    using Slot = void (MainToolbar::*)();
    // Makes a button and connects it to a slot without arguments, so the checked flag of clicked
    // is dropped. The button is returned for callers that also need to store it, as the reload
    // button does.
    const auto button = [this, toolBar](const char *icon, const char *tip, Slot slot) {
        QToolButton *b = AddButton(toolBar, QString::fromLatin1(icon), QString::fromLatin1(tip));
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    button("Load", "Load signal database", &MainToolbar::FileOpenClicked);
    // This is the only entry of the feature table: locking the feature greys out reloading and
    // leaves the other buttons usable.
    features.insert(UiFeature::EditSignals,
                    button("Reload", "Reload signal database", &MainToolbar::FileReloadClicked));
    toolBar->addSeparator();
    button("SaveFormatting", "Export settings", &MainToolbar::ExportSettingsClicked);
    button("LoadFormatting", "Import settings", &MainToolbar::ImportSettingsClicked);
    toolBar->addSeparator();
    button("Export", "Export waves", &MainToolbar::ExportWavesClicked);
    toolBar->addSeparator();
    button("SelectSignals", "Open all signals dialog", &MainToolbar::AllSignalsDialog);
    toolBar->addSeparator();
    button("ZoomFull", "Zoom full", &MainToolbar::ZoomFull);
    button("ZoomIn", "Zoom in", &MainToolbar::ZoomIn);
    button("ZoomOut", "Zoom out", &MainToolbar::ZoomOut);
    button("ZoomLast", "Zoom Last", &MainToolbar::ZoomLast);
    toolBar->addSeparator();
    button("AddCursor", "Add marker", &MainToolbar::AddMarker);
    button("RemoveCursor", "Remove current marker", &MainToolbar::RemoveCurrentMarker);
    button("LockCursor", "Lock/unlock current marker", &MainToolbar::LockUnlockCurrentMarker);
    toolBar->addSeparator();
    // Made without the helper above, because its slot takes the checked flag and does not fit the
    // Slot type.
    QToolButton *snap = AddButton(toolBar, QStringLiteral("Magnet"), QStringLiteral("Snap to transition"));
    snap->setCheckable(true);
    // setChecked() does not emit clicked, so no action is sent for the starting state. Later
    // clicks send only a toggle, so the button and the panel's flag agree only if both start out
    // the same.
    snap->setChecked(true);
    connect(snap, &QToolButton::clicked, this, &MainToolbar::SnapTransition);
    toolBar->addSeparator();
    button("SearchSignal", "Find signal", &MainToolbar::FindSignal);
    button("SearchValue", "Find value", &MainToolbar::FindValue);
    toolBar->addSeparator();
    button("GoToSignal", "Go to sample", &MainToolbar::GoToSample);
    toolBar->addSeparator();
    button("BackwardSearch", "Find previous event", &MainToolbar::PrevEvent);
    button("ForwardSearch", "Find next event", &MainToolbar::NexEvent);
    // Created without a parent; addWidget() below hands it to the tool bar.
    eventType = new QComboBox;
    eventType->setToolTip(QStringLiteral("Event type"));
    eventType->addItem(QStringLiteral("Any transition"));
    eventType->addItem(QStringLiteral("Rising edge"));
    eventType->addItem(QStringLiteral("Falling edge"));
    // A separator takes up an index of its own. With three items at 0 to 2, this one gets 3 and
    // Trigger 4; the next gets 5 and Marker 6. EventKind holds these numbers, so an item added or
    // moved here needs the same change there.
    eventType->insertSeparator(3);
    eventType->addItem(QStringLiteral("Trigger"));
    eventType->insertSeparator(5);
    eventType->addItem(QStringLiteral("Marker"));
    eventType->setCurrentIndex(0);
    toolBar->addWidget(eventType);
    toolBar->addSeparator();
    button("Settings", "Edit Settings", &MainToolbar::EditSettings);
}

// The icon name is the file name in the resources: "Load" gives ":/images/icons/Load.png". The
// tool bar takes ownership of the button, and the list keeps the display order, with the snap
// button but without the event-type box.
QToolButton *MainToolbar::AddButton(QToolBar *toolBar, const QString &icon, const QString &tip)
{
    auto *b = new QToolButton;
    b->setIcon(QIcon(QStringLiteral(":/images/icons/%1.png").arg(icon)));
    b->setToolTip(tip);
    toolBar->addWidget(b);
    buttons.append(b);
    return b;
}

// True in the second argument disables the widget and false enables it. A feature that is not in
// the table is ignored.
void MainToolbar::SetFeatureEnabled(int feature, bool lock)
{
    QWidget *widget = features.value(feature, nullptr);
    if (widget != nullptr)
        widget->setEnabled(!lock);
}

void MainToolbar::RegisterFeatures(UiLocker *locker) const
{
    for (auto it = features.cbegin(); it != features.cend(); ++it) {
        // The table can hold any widget, but only tool buttons are passed to the locker; other
        // kinds would be skipped without notice.
        if (auto *b = qobject_cast<QToolButton *>(it.value()))
            locker->RegisterFeatureWidget(it.key(), b);
    }
}

// The caller also chooses the thread type, since not all shell commands of the toolbar use the
// same one. The receiver has to take charge of the new action.
void MainToolbar::EmitShell(int type, int threadType)
{
    emit UserActionEvent(new UserAction(UserActionSource::Shell, type, threadType));
}

void MainToolbar::FileOpenClicked() { EmitShell(UserActionType::OpenDialog, UserActionThread::Gui); }
void MainToolbar::FileReloadClicked() { EmitShell(UserActionType::Reload, UserActionThread::Gui); }
void MainToolbar::ExportSettingsClicked() { EmitShell(UserActionType::ExportSettings, UserActionThread::Gui); }
void MainToolbar::ImportSettingsClicked() { EmitShell(UserActionType::ImportSettings, UserActionThread::Gui); }
void MainToolbar::ExportWavesClicked() { EmitShell(UserActionType::ExportWaves, UserActionThread::Gui); }
// The one shell command here that asks for the long worker thread instead of the GUI thread.
void MainToolbar::AllSignalsDialog() { EmitShell(UserActionType::AllSignals, UserActionThread::WorkerLong); }
void MainToolbar::EditSettings() { EmitShell(UserActionType::EditSettings, UserActionThread::Gui); }

void MainToolbar::ZoomFull() { emit UserActionEvent(new UserActionZoom(UserActionSource::WaveArea, UserActionType::ZoomFull)); }
void MainToolbar::ZoomIn() { emit UserActionEvent(new UserActionZoom(UserActionSource::WaveArea, UserActionType::ZoomIn)); }
void MainToolbar::ZoomOut() { emit UserActionEvent(new UserActionZoom(UserActionSource::WaveArea, UserActionType::ZoomOut)); }
void MainToolbar::ZoomLast() { emit UserActionEvent(new UserActionZoom(UserActionSource::WaveArea, UserActionType::ZoomLast)); }

void MainToolbar::AddMarker()
{
    emit UserActionEvent(new UserActionMarker(UserActionSource::WaveArea, UserActionType::AddMarker));
}

void MainToolbar::RemoveCurrentMarker()
{
    emit UserActionEvent(
        new UserActionMarker(UserActionSource::WaveArea, UserActionType::RemoveMarker));
}

void MainToolbar::LockUnlockCurrentMarker()
{
    emit UserActionEvent(new UserActionMarker(UserActionSource::WaveArea, UserActionType::LockMarker));
}

void MainToolbar::SnapTransition(bool)
{
    // The panel keeps the snap flag; the button's own state is not looked at.
    auto *find = new UserActionFind(UserActionSource::WaveArea, UserActionType::Find,
                                    UserActionThread::WorkerLong);
    // The toggle travels in a Find action with no direction or event kind, so the receiver has to
    // test this flag to tell it from a real search.
    find->SetSnapToggle(true);
    emit UserActionEvent(find);
}

void MainToolbar::FindSignal()
{
    // The name column is the source, as the search is for a signal and not for a place in the
    // waves.
    auto *find = new UserActionFind(UserActionSource::NameColumn, UserActionType::Find,
                                    UserActionThread::Gui);
    find->SetFindSignal(true);
    find->SetForward(true);
    emit UserActionEvent(find);
}

void MainToolbar::FindValue()
{
    auto *find = new UserActionFind(UserActionSource::WaveArea, UserActionType::Find,
                                    UserActionThread::Gui);
    // This flag separates the request from an event search, which has the same source and type.
    find->SetFindValue(true);
    find->SetForward(true);
    emit UserActionEvent(find);
}

void MainToolbar::GoToSample()
{
    // Neither a sample number nor a flag is given; the type alone tells the receiver what to do.
    emit UserActionEvent(new UserActionFind(UserActionSource::WaveArea, UserActionType::GoToSample,
                                            UserActionThread::Gui));
}

// Sets one event kind from the box, plus the direction. With "Falling edge" chosen, index 2, the
// previous button sends a backward search with only the falling-edge flag set.
void MainToolbar::EmitEventSearch(bool forward)
{
    auto *find = new UserActionFind(UserActionSource::WaveArea, UserActionType::Find,
                                    UserActionThread::WorkerLong);
    find->SetForward(forward);
    switch (eventType->currentIndex()) {
    case AnyTransition: find->SetAnyEdge(true); break;
    case RisingEdge: find->SetRisingEdge(true); break;
    case FallingEdge: find->SetFallingEdge(true); break;
    case Trigger: find->SetTrigger(true); break;
    case Marker: find->SetMarker(true); break;
    // Reached for an index without an event kind, such as a separator's 3 or 5 or -1 for no
    // selection; the action is still sent, with just its direction.
    default: break;
    }
    emit UserActionEvent(find);
}

void MainToolbar::PrevEvent() { EmitEventSearch(false); }
void MainToolbar::NexEvent() { EmitEventSearch(true); }
