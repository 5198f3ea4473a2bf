#pragma once

#include "viewer/shell/locking/UiFeatures.h"

#include <QMainWindow>

class MainMenu;
class MainToolbar;
class SdfExportDialog;
class SdfIntf;
class TolvexUah;
class UiLocker;
class UserActionHandler;
class UserActionQueue;
class WavePanel;
class WavesCfg;
class chTolvex;

namespace Ui {
class Tolvex;
}

// The waveform viewer's window: the wave panel in the middle, the menu bar, the toolbar and the
// status bar around it. Every command of the window (menu, toolbar, panel, OpenFile, queued close)
// becomes a user action on the window's queue, whose worker hands them in order to the window's
// own handler and then to the panel's. A capture-unit tab embeds one and hides its menu and
// status bars.
class Tolvex : public QMainWindow
{
    Q_OBJECT

public:
    explicit Tolvex(QWidget *parent = nullptr);
    ~Tolvex() override;

    // Queues the opening of a database (.sdf), or the import of a .vcd or .hdf file and the
    // opening of the database made from it; returns 0 at once. The panel reports failures.
    int OpenFile(const QString &path);
    // blocking: closes on the calling (GUI) thread before returning, with refresh (and the lock of
    // feature 2 meanwhile) when asked; otherwise queues the close behind the pending actions.
    void CloseDatabase(const bool &blocking, const bool &refresh);
    // The wave configuration file of the open database; empty when none is open.
    QString FileName() const;
    // True while the opening of a database is queued or under way.
    bool LoadPending() const;
    // Returns once no opening of a database is queued or under way (the events of the GUI thread,
    // user input aside, are served meanwhile): empty, or why it gave up (the program is ending).
    QString WaitForLoads();
    void RefreshDefaultSettingsChanged(void *source);
    void BackupWavesFiles(QString folder, qint32 *result);
    void DeleteWaveFiles(qint32 *result);
    chTolvex *ScriptHandler() const { return scriptHandler; }
    void SetMenuBarVisible(bool visible);
    void SetStatusBarVisible(bool visible);
    // Takes the capture unit's disable-wave-viewer setting; it changes nothing in the viewer.
    void SetWaveViewerDisabled(bool disabled);

    // The commands the window runs itself (through TolvexUah, on the GUI thread).
    int ExportWaves();
    int EditSettings();
    int ExportSettings();
    int ImportSettings();

    WavePanel *Panel() const { return panel; }
    MainMenu *Menu() const { return menu; }
    MainToolbar *Toolbar() const { return toolbar; }
    UiLocker *Locker() const { return uiLocker; }
    UserActionQueue *Queue() const { return queue; }
    SdfExportDialog *ExportDialog() const { return exportDialog; }

signals:
    void DataBaseChanged(const QString &fileName);
    // An opening of a database has ended (emitted on the queue's worker thread).
    void LoadEnded();
    void DefaultSettingsChanged(void *panel);

public slots:
    void UiSetLock(UiFeatures feature, bool lock);

private:
    Ui::Tolvex *ui = nullptr;
    MainMenu *menu = nullptr;
    MainToolbar *toolbar = nullptr;
    WavePanel *panel = nullptr;
    UiLocker *uiLocker = nullptr;
    UserActionQueue *queue = nullptr;
    UserActionHandler *rootHandler = nullptr;
    TolvexUah *uah = nullptr;
    WavesCfg *wavesCfg = nullptr;
    SdfIntf *sdfIntf = nullptr;
    SdfExportDialog *exportDialog = nullptr;
    chTolvex *scriptHandler = nullptr;
};
