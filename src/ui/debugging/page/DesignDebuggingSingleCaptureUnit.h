#pragma once

#include <QString>
#include <QWidget>

class CaptureProgress;
class CaptureSettingsWidget;
class CfgDB;
class CfgDBCaptureUnit;
class CfgDBCaptureUnitSettings;
class DataGroupSelectionWidget;
class TriggerAndQualificationWidget;
class WaveViewerWidget;
class chDesignDebuggingSingleCaptureUnit;

namespace Ui {
class DesignDebuggingSingleCaptureUnit;
}

// One capture-unit tab of the design-debugging page: the data-group selector, the capture
// settings panel, the trigger and qualification editors and the embedded viewer (capture settings
// and viewer in floating-panel hosts), bound to the unit at the tab's position and to the selected
// data group's records.
class DesignDebuggingSingleCaptureUnit : public QWidget
{
    Q_OBJECT

public:
    explicit DesignDebuggingSingleCaptureUnit(QWidget *parent = nullptr);
    // Deletes the capture settings panel and then the viewer panel, each with its signals blocked,
    // so that the viewer's shutdown emits nothing into the page; then the script context.
    ~DesignDebuggingSingleCaptureUnit() override;

    void SetConfiguration(CfgDB *project, int unitIndex, quint64 memoryShare);
    // Forgets the project's records (the tab is about to go).
    void Unbind();
    // Reloads the panels and opens, when the viewer shows nothing, the selected group's database.
    void Refresh();
    // offReason: CaptureSettingsWidget::EnableCapture.
    void EnableCapture(bool enable, const QString &offReason = QString());
    void SetRunning(bool running);
    void DownloadStarted();
    // The engine has written (or given up) the unit's database: the viewer opens the recorded one.
    void SdfEncodingDone();
    // What a script's export of the unit's waves waits for: returns once the capture's data is
    // stored and the viewer has opened it (the events of the GUI thread, user input aside, are
    // served meanwhile), empty; or why the export may not read it (the capture still runs, its
    // data waits for the manual download, the program ends).
    QString WaitForCaptureData();
    // Removes the database and wave configuration files of a data group: 0, -1 (database file)
    // or -2 (configuration file).
    qint32 DeleteWaveFiles(int dataGroup);

    int UnitIndex() const { return m_unitIndex; }
    CaptureSettingsWidget *CaptureSettings() const;
    DataGroupSelectionWidget *DataGroupSelection() const;
    TriggerAndQualificationWidget *TriggerAndQualification() const;
    WaveViewerWidget *WaveViewer() const;
    // The tab's script context, with the panels' handlers as its children.
    chDesignDebuggingSingleCaptureUnit *ScriptHandler() const { return m_scriptHandler; }
    bool IsRunning() const;
    // The last state text the capture settings panel reported; empty before the first.
    QString StateText() const { return m_stateText; }

signals:
    void UpdateCfgReq();
    void Start(bool immediate);
    void Stop();
    void Running(bool running);
    void State(QString text);
    void DownloadData();
    void DefaultSettingsChanged(void *panel);
    void DeleteWaveFilesReq(int unit, int dataGroup, qint32 *result);
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

public slots:
    // The capture engine is about to write the unit's database.
    void CloseSdfDataBase();
    void Close(int result);
    void Close();
    void Progress(CaptureProgress *progress);
    void DataGroupChanged(int index);
    void SetOtherCaptureUnitsCommonClock(int mask);
    void GetOtherCaptureUnitsCommonClock(qint32 &mask);
    void RefreshDefaultSettingsChanged(void *source);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateDataGroupPanels(bool open);
    void OpenDataBase();
    // Tells the capture panel that the data is stored once the engine has written the file and
    // the viewer's opening of it has ended.
    void UpdateDataLoading();

    Ui::DesignDebuggingSingleCaptureUnit *ui;
    CfgDB *m_project = nullptr;
    int m_unitIndex = 0;
    CaptureSettingsWidget *m_captureSettings;
    WaveViewerWidget *m_waveViewer;
    CfgDBCaptureUnit *m_captureUnit = nullptr;
    CfgDBCaptureUnitSettings *m_unitSettings = nullptr;
    QString m_stateText;
    // Between the engine's close request and its end of encoding the file is being written.
    bool m_engineWriting = false;
    // The viewer has been given the height the panels above it do not need (once, when first shown).
    bool m_heightsShared = false;
    chDesignDebuggingSingleCaptureUnit *m_scriptHandler;
};
