/*
 * Builds the File, Tools and Help menus on a given menu bar and translates clicks into
 * heap-allocated actions sent through UserActionEvent. AddEntry ties a menu entry to a slot, and
 * the slot chooses the action's source, type, thread and search flags; the work is left to whoever
 * receives the signal. The File commands share EmitShell, while the find, marker and zoom slots
 * build their own action classes. About takes another path: it runs a dialog made by a factory
 * that all menus share.
 */
#include "viewer/shell/window/MainMenu.h"

#include "viewer/shell/locking/UiLocker.h"
#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionFind.h"
#include "viewer/shell/actions/UserActionMarker.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/input/UserActionZoom.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>

#include <memory>

namespace {
// The static inside the function is built on the first call, so the factory can be installed
// before any menu exists, whatever the order in which other statics are set up.
MainMenu::AboutFactory &AboutDialogFactory()
{
    static MainMenu::AboutFactory factory;
    return factory;
}
} // namespace

// Replaces the factory for every menu, existing ones included, as it is looked up again at each
// About click. An empty function turns the dialog off.
void MainMenu::SetAboutFactory(AboutFactory factory)
{
    AboutDialogFactory() = std::move(factory);
}

// The object itself is not put on the bar; it serves as parent and signal receiver for the menus
// made here. QMenuBar::addMenu does not take ownership of a menu, so the parent is what gets them
// deleted.
MainMenu::MainMenu(QMenuBar *menuBar) : QMenu(nullptr)
{
    QMenu *file = new QMenu(QStringLiteral("&File"), this);
    AddEntry(file, QStringLiteral("&Load Signal Database"), &MainMenu::FileOpenClicked);
    AddEntry(file, QStringLiteral("&Reload Signal Database"), &MainMenu::FileReloadClicked);
    AddEntry(file, QStringLiteral("&Close Signal Database"), &MainMenu::FileCloseClicked);
    file->addSeparator();
    AddEntry(file, QStringLiteral("&Edit settings"), &MainMenu::EditSettingsClicked);
    AddEntry(file, QStringLiteral("E&xport settings"), &MainMenu::ExportSettingsClicked);
    AddEntry(file, QStringLiteral("&Import settings"), &MainMenu::ImportSettingsClicked);
    file->addSeparator();
    AddEntry(file, QStringLiteral("&Exit"), &MainMenu::AppCloseClicked);
    menuBar->addMenu(file);

    QMenu *tools = new QMenu(QStringLiteral("&Tools"), this);
    QMenu *find = new QMenu(QStringLiteral("&Find"), this);
    AddEntry(find, QStringLiteral("Find &Next Event"), &MainMenu::FindNextEvent);
    AddEntry(find, QStringLiteral("Find &Previous Event"), &MainMenu::FindPreviousEvent);
    AddEntry(find, QStringLiteral("Find &Value"), &MainMenu::FindValue);
    find->addSeparator();
    AddEntry(find, QStringLiteral("Find &Signal"), &MainMenu::FindSignal);
    find->addSeparator();
    AddEntry(find, QStringLiteral("&Go to Sample"), &MainMenu::GoToSample);
    // Find becomes a submenu of Tools. Its entries were made by AddEntry and are listed in
    // entries, but the action that opens the submenu is not.
    tools->addMenu(find);
    QMenu *markers = new QMenu(QStringLiteral("&Markers"), this);
    AddEntry(markers, QStringLiteral("&Add Marker"), &MainMenu::AddMarker);
    AddEntry(markers, QStringLiteral("&Remove Marker"), &MainMenu::RemoveCurrentMarker);
    AddEntry(markers, QStringLiteral("&Lock / Unlock Current"), &MainMenu::LockUnlockCurrentMarker);
    tools->addMenu(markers);
    QMenu *zoom = new QMenu(QStringLiteral("&Zoom"), this);
    AddEntry(zoom, QStringLiteral("Zoom &In"), &MainMenu::ZoomIn);
    AddEntry(zoom, QStringLiteral("Zoom &Out"), &MainMenu::ZoomOut);
    AddEntry(zoom, QStringLiteral("Zoom &Full"), &MainMenu::ZoomFull);
    AddEntry(zoom, QStringLiteral("Zoom &Last"), &MainMenu::ZoomLast);
    tools->addMenu(zoom);
    menuBar->addMenu(tools);

    QMenu *help = new QMenu(QStringLiteral("&Help"), this);
    AddEntry(help, QStringLiteral("&About Tolvex..."), &MainMenu::AboutTolvex);
    menuBar->addMenu(help);
}

// The action is a child of this object rather than of the menu showing it, and entries keeps the
// order of creation. The slots take no argument, so the checked flag of triggered is dropped.
QAction *MainMenu::AddEntry(QMenu *menu, const QString &text, void (MainMenu::*slot)())
{
    auto *action = new QAction(text, this);
    connect(action, &QAction::triggered, this, slot);
    menu->addAction(action);
    entries.append(action);
    return action;
}

void MainMenu::SetFeatureEnabled(int feature, bool lock)
{
    QAction *action = features.value(feature, nullptr);
    if (action != nullptr)
        action->setEnabled(!lock);
}

void MainMenu::RegisterFeatures(UiLocker *locker) const
{
    for (auto it = features.cbegin(); it != features.cend(); ++it)
        locker->RegisterFeatureWidget(it.key(), it.value());
}

// Sends a plain action with the shell as source and the GUI thread type. The menu keeps no pointer
// to it after the emit, so the receiver has to take charge of it.
void MainMenu::EmitShell(int type)
{
    emit UserActionEvent(new UserAction(UserActionSource::Shell, type, UserActionThread::Gui));
}

void MainMenu::FileOpenClicked() { EmitShell(UserActionType::OpenDialog); }
void MainMenu::FileReloadClicked() { EmitShell(UserActionType::Reload); }
void MainMenu::FileCloseClicked() { EmitShell(UserActionType::CloseDatabase); }
void MainMenu::EditSettingsClicked() { EmitShell(UserActionType::EditSettings); }
void MainMenu::ExportSettingsClicked() { EmitShell(UserActionType::ExportSettings); }
void MainMenu::ImportSettingsClicked() { EmitShell(UserActionType::ImportSettings); }
void MainMenu::AppCloseClicked() { EmitShell(UserActionType::CloseWindow); }

// Looks for any edge, whatever the toolbar's event-type box shows. Unlike the value and signal
// searches, it asks for the long worker thread.
void MainMenu::FindNextEvent()
{
    auto *find = new UserActionFind(UserActionSource::WaveArea, UserActionType::Find,
                                    UserActionThread::WorkerLong);
    find->SetForward(true);
    find->SetAnyEdge(true);
    emit UserActionEvent(find);
}

void MainMenu::FindPreviousEvent()
{
    auto *find = new UserActionFind(UserActionSource::WaveArea, UserActionType::Find,
                                    UserActionThread::WorkerLong);
    find->SetForward(false);
    find->SetAnyEdge(true);
    emit UserActionEvent(find);
}

// Shares the Find type with the event searches; the find-value flag tells them apart, and no edge
// kind is set.
void MainMenu::FindValue()
{
    auto *find = new UserActionFind(UserActionSource::WaveArea, UserActionType::Find,
                                    UserActionThread::Gui);
    find->SetFindValue(true);
    find->SetForward(true);
    emit UserActionEvent(find);
}

// The source is the name column here, not the wave area as in the other find slots.
void MainMenu::FindSignal()
{
    auto *find = new UserActionFind(UserActionSource::NameColumn, UserActionType::Find,
                                    UserActionThread::Gui);
    find->SetFindSignal(true);
    find->SetForward(true);
    emit UserActionEvent(find);
}

// No flag or sample number is set: the action type alone carries the request, so the receiver has
// to get the target itself.
void MainMenu::GoToSample()
{
    emit UserActionEvent(new UserActionFind(UserActionSource::WaveArea, UserActionType::GoToSample,
                                            UserActionThread::Gui));
}

void MainMenu::AddMarker()
{
    emit UserActionEvent(new UserActionMarker(UserActionSource::WaveArea, UserActionType::AddMarker));
}

// The action does not say which marker is meant; the receiver has to know the current one.
void MainMenu::RemoveCurrentMarker()
{
    emit UserActionEvent(
        new UserActionMarker(UserActionSource::WaveArea, UserActionType::RemoveMarker));
}

void MainMenu::LockUnlockCurrentMarker()
{
    emit UserActionEvent(new UserActionMarker(UserActionSource::WaveArea, UserActionType::LockMarker));
}

void MainMenu::ZoomIn() { emit UserActionEvent(new UserActionZoom(UserActionSource::WaveArea, UserActionType::ZoomIn)); }
void MainMenu::ZoomOut() { emit UserActionEvent(new UserActionZoom(UserActionSource::WaveArea, UserActionType::ZoomOut)); }
void MainMenu::ZoomFull() { emit UserActionEvent(new UserActionZoom(UserActionSource::WaveArea, UserActionType::ZoomFull)); }
void MainMenu::ZoomLast() { emit UserActionEvent(new UserActionZoom(UserActionSource::WaveArea, UserActionType::ZoomLast)); }

void MainMenu::AboutTolvex()
{
    const AboutFactory &factory = AboutDialogFactory();
    // Calling an empty std::function would throw, so a missing factory is caught first.
    if (!factory)
        return;
    // The dialog is deleted once exec() returns. The factory therefore has to make a new heap
    // object on each call; a dialog kept and handed out again would already be gone at the second
    // click.
    std::unique_ptr<QDialog> about(factory());
    if (about)
        about->exec();
}
