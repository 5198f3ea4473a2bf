#pragma once

#include <QHash>
#include <QMenu>

#include <functional>

class QAction;
class QDialog;
class QMenuBar;
class UiLocker;
class UserAction;

// The viewer window's menus. Every entry turns its click into a user action for the window's
// queue; only "About" acts at once and shows the application's About dialog.
class MainMenu : public QMenu
{
    Q_OBJECT

public:
    // Makes the About dialog; the application installs it (the viewer does not know the
    // application shell). Without one, About shows nothing.
    using AboutFactory = std::function<QDialog *()>;
    static void SetAboutFactory(AboutFactory factory);

    explicit MainMenu(QMenuBar *menuBar);

    // Enables or disables the entry registered for the feature, when there is one.
    void SetFeatureEnabled(int feature, bool lock);
    // Registers the feature table's entries with the window's UI locker.
    void RegisterFeatures(UiLocker *locker) const;
    QList<QAction *> EntryActions() const { return entries; }

signals:
    void UserActionEvent(UserAction *action);

public slots:
    void FileOpenClicked();
    void FileReloadClicked();
    void FileCloseClicked();
    void EditSettingsClicked();
    void ExportSettingsClicked();
    void ImportSettingsClicked();
    void AppCloseClicked();
    void FindNextEvent();
    void FindPreviousEvent();
    void FindValue();
    void FindSignal();
    void GoToSample();
    void AddMarker();
    void RemoveCurrentMarker();
    void LockUnlockCurrentMarker();
    void ZoomIn();
    void ZoomOut();
    void ZoomFull();
    void ZoomLast();
    void AboutTolvex();

private:
    QAction *AddEntry(QMenu *menu, const QString &text, void (MainMenu::*slot)());
    void EmitShell(int type);

    QHash<int, QAction *> features;
    QList<QAction *> entries;
};
