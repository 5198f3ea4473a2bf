#pragma once

#include <QHash>
#include <QObject>

class QComboBox;
class QIcon;
class QToolBar;
class QToolButton;
class QWidget;
class UiLocker;
class UserAction;

// The viewer window's toolbar. Every button turns its click into a user action for the window's
// queue; the event-type box picks what the previous/next event buttons look for. The reload
// button is disabled while its feature is locked.
class MainToolbar : public QObject
{
    Q_OBJECT

public:
    explicit MainToolbar(QToolBar *toolBar);

    void SetFeatureEnabled(int feature, bool lock);
    // Registers the feature table's widgets with the window's UI locker.
    void RegisterFeatures(UiLocker *locker) const;
    QComboBox *EventTypeBox() const { return eventType; }
    QList<QToolButton *> Buttons() const { return buttons; }

signals:
    void UserActionEvent(UserAction *action);

public slots:
    void FileOpenClicked();
    void FileReloadClicked();
    void ExportSettingsClicked();
    void ImportSettingsClicked();
    void ExportWavesClicked();
    void AllSignalsDialog();
    void ZoomFull();
    void ZoomIn();
    void ZoomOut();
    void ZoomLast();
    void AddMarker();
    void RemoveCurrentMarker();
    void LockUnlockCurrentMarker();
    void SnapTransition(bool checked);
    void FindSignal();
    void FindValue();
    void GoToSample();
    void PrevEvent();
    void NexEvent();
    void EditSettings();

private:
    QToolButton *AddButton(QToolBar *toolBar, const QString &icon, const QString &tip);
    void EmitShell(int type, int threadType);
    void EmitEventSearch(bool forward);

    QComboBox *eventType = nullptr;
    QHash<int, QWidget *> features;
    QList<QToolButton *> buttons;
};
