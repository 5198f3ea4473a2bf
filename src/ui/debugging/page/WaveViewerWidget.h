#pragma once

#include "ui/debugging/floating/FloatingWidget.h"

class CfgDBCaptureUnit;
class CfgDBWaveViewer;
class Tolvex;
class chTolvex;

namespace Ui {
class WaveViewerWidget;
}

// The bottom panel of a capture-unit tab: one complete waveform viewer, bound to the tab's unit
// and to the wave-viewer record of the selected data group. It closes the viewer's database
// before the capture engine writes a new one, opens the recorded database afterwards, and writes
// the path of every database the viewer opens back into the record.
class WaveViewerWidget : public FloatingWidget
{
    Q_OBJECT

public:
    explicit WaveViewerWidget(QWidget *parent = nullptr);
    ~WaveViewerWidget() override;

    QString Title() override;
    QSize sizeHint() const override;

    // The unit and data-group positions are not used.
    void SetCaptureUnit(CfgDBCaptureUnit *unit, CfgDBWaveViewer *record, int unitIndex, int dataGroupIndex);
    // Queues the opening of the recorded database when the viewer has none open; returns at once.
    void OpenDataBase();
    // Closes the viewer's database at once. Loads still queued are dropped first and one under way
    // is waited for: none may open the file after this returns.
    void CloseDataBase();
    void SetWaveViewerDisabled(bool disabled);
    chTolvex *ScriptHandler() const;
    Tolvex *Viewer() const { return m_viewer; }

signals:
    void DefaultSettingsChanged(void *panel);

public slots:
    void RefreshDefaultSettingsChanged(void *source);
    void BackupWavesFiles(QString folder, qint32 *result);
    void DeleteWaveFiles(qint32 *result);
    void DataBaseChanged(QString path);

private:
    Ui::WaveViewerWidget *ui;
    CfgDBCaptureUnit *m_captureUnit = nullptr;
    CfgDBWaveViewer *m_waveViewerRecord = nullptr;
    Tolvex *m_viewer = nullptr;
};
