#pragma once

#include "ui/debugging/floating/FloatingWidget.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>

class CaptureProgress;
class CfgDB;
class CfgDBCaptureSettings;
class CfgDBCaptureUnit;
class CfgDBUpstream;
class QCheckBox;
class QComboBox;
class QLayout;
class QLabel;
class QLineEdit;
class chDdCaptureSettings;

namespace Ui {
class CaptureSettingsWidget;
}

// The capture-control panel of one capture unit: run, stop and download buttons, the run state
// and progress, and the unit's capture settings (transfer mode, captures, samples per capture,
// manual download, trigger position, counters, automatic export). The number fields are kept
// within the limits that the unit's FIFO depth, its data width, the link width and its share of
// the probe memory allow; a correction is announced in an orange notice row below its field
// before it happens. Every field writes the unit's capture-settings record.
class CaptureSettingsWidget : public FloatingWidget
{
    Q_OBJECT

public:
    explicit CaptureSettingsWidget(QWidget *parent = nullptr);
    ~CaptureSettingsWidget() override;

    QString Title() override;
    QSize sizeHint() const override;
    // Never so narrow that the panel scrolls sideways, and never so low that the whole status
    // (from the title bar to the capture-sample count) needs scrolling.
    QSize minimumSizeHint() const override;

    // Binds the panel (nothing is loaded until Refresh); the pointers are not owned.
    void SetConfiguration(CfgDB *root, CfgDBCaptureUnit *unit, CfgDBCaptureSettings *settings,
                          CfgDBUpstream *upstream, quint64 memoryShare);
    // Loads every field from the bound record.
    void Refresh();
    // offReason: why captures are off, when more is known than that the core is not identified
    // (the FPGA holds an archived core of the project).
    void EnableCapture(bool enable, const QString &offReason = QString());
    // False while the page keeps captures off (no link, or a debug core that is not the
    // project's): the run buttons are off and no run starts, from the page or a script.
    bool CaptureEnabled() const { return m_captureEnabled; }
    QString CaptureOffReason() const { return m_captureOffReason; }
    void DownloadStarted();
    void SetRunning(bool running);
    bool IsRunning() const;
    // Whether a stop was asked for the run shown (the Stop button, the script's stop), so that it
    // ended on purpose rather than by a fault of the link or the probe; cleared when a run starts.
    bool StopAsked() const { return m_stopAsked; }
    // Why a fault (the probe gone, the link lost) ended the run shown; empty for any other end.
    QString FailureReason() const { return m_failureReason; }
    // How long the trigger of the capture now going has been awaited: since the status last turned to
    // "Waiting for trigger", or the next capture of the run began to wait for its own. -1 while the
    // run awaits no trigger.
    qint64 TriggerAwaitedMs() const;
    // The runs started on this panel so far.
    quint64 RunsStarted() const { return m_runsStarted; }
    // Why the automatic export of the run shown was not written; empty when it was written, was
    // not asked for, or has not ended yet. Cleared when a run starts.
    QString AutoExportFailure() const { return m_autoExportFailure; }
    void SetAutoExportFailure(const QString &reason) { m_autoExportFailure = reason; }

    // The operations of the panel's script context. Setters of numbers hand back the notices they
    // caused; -1 is a refused command. StopFromScript gives 1, and stops nothing, once the capture
    // has ended and its data is being stored (CaptureEnded).
    int StartFromScript();
    int SingleFromScript();
    int StopFromScript();
    // The run goes on only while its data is being stored: a stop has nothing left to stop (the
    // Stop button says so in the log and changes nothing).
    bool CaptureEnded() const;
    static QString CaptureEndedText();
    // Why the last start was refused, as its message box said (empty when no box said why).
    QString StartRefusal() const { return m_startRefusal; }
    int TransferMode() const;
    int SetTransferMode(const qint32 &index);
    quint64 NumberOfCaptures() const;
    int SetNumberOfCaptures(const quint64 &value, QString &note);
    quint64 SamplesPerCapture() const;
    int SetSamplesPerCapture(const quint64 &value, QString &note);
    quint64 TriggerPosition() const;
    int SetTriggerPosition(const quint64 &value, QString &note);
    // The counter setters give 1, or 0 with why for what the unit's counter cannot take: a setting
    // of a counter the unit lacks (its event counter disabled, no storage qualification for the
    // qualification counter) other than off and 1, which it keeps, and a value outside 1 to
    // 2^width (at most 2^31 - 1). The value of a counter the unit lacks reads 1.
    bool TriggerCounterEnabled() const;
    int SetTriggerCounterEnabled(const bool &enabled, QString *why = nullptr);
    int TriggerCounterValue() const;
    int SetTriggerCounterValue(const quint32 &value, QString *why = nullptr);
    bool QualificationCounterEnabled() const;
    int SetQualificationCounterEnabled(const bool &enabled, QString *why = nullptr);
    int QualificationCounterValue() const;
    int SetQualificationCounterValue(const quint32 &value, QString *why = nullptr);
    QString StatusText() const;
    // The status without its colour marks ("Done", "Aborted - Failed", ...), as scripts read it.
    QString PlainStatusText() const;
    int CaptureProgressValue() const;
    // Where the data of the unit's last capture is: in the probe still (the capture runs), on its
    // way into the database and the viewer, held in the probe for the manual download, or stored
    // (where it may be read; a failed store included: nothing comes any more).
    enum class CaptureData { Capturing, Storing, AwaitingDownload, Stored };
    CaptureData CaptureDataState() const;
    // The captures whose data may be read: the captures done once they are stored, else 0.
    int StoredCaptures() const;
    // Told by the tab: the engine writes the unit's database, or the viewer has yet to open it.
    // The end of a run ("Done") reported meanwhile is shown, and the run ends, once it is stored.
    void SetDataLoading(bool loading);
    bool DataLoading() const { return m_dataLoading; }
    qint64 CaptureSampleProgressValue() const;
    bool AutoExportEnabled() const;
    int SetAutoExportEnabled(const bool &enabled);
    bool DisableWaveViewer() const;
    int SetDisableWaveViewer(const bool &disabled);
    QString ExportOutputFolder() const;
    // -1, with why, for a folder that cannot take the exported files (a file in its path, no
    // right to write); a folder that is not there yet is taken (the export makes it).
    int SetExportOutputFolder(const QString &folder, QString *why = nullptr);
    // Why a folder cannot be the automatic export's; empty when it can.
    static QString ExportFolderProblem(const QString &folder);
    QString ExportFileName() const;
    // -1 for an empty name, which would write every export as a hidden file.
    int SetExportFileName(const QString &name);
    int FileHandling() const;
    int SetFileHandling(const qint32 &index);
    int FileFormat() const;
    int SetFileFormat(const qint32 &index);
    int ExportRadix() const;
    int SetExportRadix(const qint32 &index);
    chDdCaptureSettings *ScriptHandler() const { return m_scriptHandler; }

    // The limits. All divisions truncate; none is computed without probes, and none that a FIFO
    // below 4 samples (no stream chunk) or an empty burst list would make meaningless.
    quint32 SampleWidthBits() const;
    quint64 MaxNumberOfCaptures() const;
    // Empty while there is no maximum: no probes, no captures, no chunk or burst size.
    std::optional<qint64> MaxSamplesPerCapture() const;
    // The least samples per capture the stream field is raised to: the FIFO depth when one capture
    // of that many fits the memory share; else the most whole chunks one capture may take, at least
    // one chunk (the least the core captures).
    qint64 StreamFloor() const;
    // The value kept in the stream field at once and the value it takes when editing finishes.
    struct StreamFit
    {
        qint64 kept;
        qint64 target;
    };
    StreamFit FitStreamSamples(qint64 value) const;
    // The same for a given number of captures.
    StreamFit FitStreamSamples(qint64 value, quint64 captures) const;
    void FillBurstSizes();
    void ApplyDefaultSettings();
    void ApplyTriggerPosition();
    // "\nNumber of captures <notice>", "\nSamples per capture <notice>", "\nTrigger position
    // <notice>" for the notices shown, in this order; empty when none is.
    QString PendingNotices() const;
    static QString RangeText(qint64 from, qint64 to);
    // Groups the digits of a decimal number by three with the saved separator ("," by default).
    static QString GroupDigits(const QString &number);
    static QString CounterRangeText(int width);

signals:
    void UpdateCfgReq();
    void Start(bool immediate);
    void Stop();
    void Running(bool running);
    void State(QString text);
    // CaptureDataState may have changed.
    void CaptureDataChanged();
    void DownloadData();
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);

public slots:
    void Progress(CaptureProgress *progress);
    void TriggerRun_Clicked();
    void ImmediateRun_Clicked();
    void StopRun_Clicked();
    void DownloadData_Clicked();

    void on_transferMode_comboBox_currentIndexChanged(int index);
    void on_numberOfSegments_lineEdit_textChanged();
    void on_numberOfSegments_lineEdit_editingFinished();
    void on_samplesPerSegmentBurst_comboBox_currentTextChanged();
    void on_samplesPerSegmentStreaming_lineEdit_textChanged();
    void on_samplesPerSegmentStreaming_lineEdit_editingFinished();
    void on_manualDataDownload_checkBox_clicked(bool checked);
    void on_triggerPosition_lineEdit_textChanged();
    void on_triggerPosition_lineEdit_editingFinished();
    void on_triggerPosition_horizontalSlider_valueChanged(int value);
    void on_triggerCounter_checkBox_clicked(bool checked);
    void on_triggerCounter_lineEdit_textChanged(const QString &text);
    void on_triggerCounter_lineEdit_editingFinished();
    void on_qualificationCounter_checkBox_clicked(bool checked);
    void on_qualificationCounter_lineEdit_textChanged(const QString &text);
    void on_qualificationCounter_lineEdit_editingFinished();
    void on_enableAutoExport_checkBox_stateChanged(int state);
    void on_disableWaveViewer_checkBox_stateChanged(int state);
    void on_outputFolder_lineEdit_editingFinished();
    void on_outputFolder_pushButton_clicked();
    void on_fileName_lineEdit_editingFinished();
    void on_fileHandling_comboBox_currentIndexChanged(int index);
    void on_fileFormat_comboBox_currentIndexChanged(int index);
    void on_radix_comboBox_currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The panel height that shows everything down to the capture-sample count unscrolled.
    int StatusHeight() const;
    // Shows the status text and tells it; ends sets the run state to idle first.
    void ShowStatus(const QString &text, bool ends);

    // The two counter rows differ only in their widgets and record fields.
    struct CounterRow
    {
        QLabel *label;
        QCheckBox *box;
        QLineEdit *field;
        QLabel *range;
        QLayout *layout;
        bool (CfgDBCaptureSettings::*enable)() const;
        void (CfgDBCaptureSettings::*setEnable)(bool);
        qint32 (CfgDBCaptureSettings::*value)() const;
        void (CfgDBCaptureSettings::*setValue)(qint32);
        QString name;
        // The qualification counter exists only with storage qualification.
        bool needsQualification;
    };
    CounterRow TriggerCounterRow() const;
    CounterRow QualificationCounterRow() const;
    // Why the unit has no such counter; empty when it has one.
    QString CounterMissing(const CounterRow &row) const;
    bool CounterPresent(const CounterRow &row) const;
    void RefreshCounter(const CounterRow &row, bool available);
    void CounterClicked(const CounterRow &row, bool checked);
    void CounterTextChanged(const CounterRow &row, const QString &text);
    void CounterEditingFinished(const CounterRow &row);
    int SetCounterEnabled(const CounterRow &row, bool enabled, QString *why);
    int SetCounterValue(const CounterRow &row, quint32 value, QString *why);
    int CounterValue(const CounterRow &row) const;

    // The three values a script's number setter may change: the one it writes and the two that
    // follow it within the unit's limits.
    struct ScriptValues
    {
        quint64 captures;
        quint64 samples;
        quint64 position;
    };
    ScriptValues CurrentScriptValues() const;
    // What a script's edit hands back once the panel has checked it: the notice "Value will be
    // changed to N." of each value the panel holds other than wanted (the written one, the others
    // as they were), N the value it now holds, in the order of PendingNotices.
    QString ChangeNotes(const ScriptValues &wanted) const;

    void SetStreamMode(int mode);
    void EnableAutoExportSettings(bool enable);
    void UpdateRadixEnable();
    void UpdateRunButtons(bool running);
    bool CheckProbesDefined();
    bool CheckIpConfiguration();
    void StartRun(bool immediate);
    // The script's start and single run: refused while the unit's run has not ended, the log saying why.
    int ScriptStart(bool immediate);
    // "Capture unit <name>: " before a line of the log about this unit (empty while unbound).
    QString LogPrefix() const;
    int SelectIndex(QComboBox *combo, qint32 index);

    // The captures field as the limits read it: 0 for an empty field or a typed 0.
    quint64 Captures() const;
    bool CapturesEmpty() const;
    quint64 StreamSamples() const;
    quint64 BurstSize() const;
    quint64 BurstSizeAt(int index) const;
    // The samples per capture of the mode shown (the trigger position's span).
    quint64 SamplesOfMode() const;
    // The size of the first burst item from the selected one on that is at least the value (the
    // last item's size when none is).
    qint64 BurstSizeAtLeast(qint64 value) const;
    quint64 ChunkSamples() const { return quint64(m_fifoDepth) / 4; }
    std::optional<qint64> MaxSamplesPerCapture(quint64 captures) const;
    // The captures the memory share holds at the given samples per capture of the mode shown.
    quint64 MaxNumberOfCaptures(quint64 samples) const;
    bool Limited() const;
    void ShowNotice(QWidget *rowLabel, QLabel *&notice, const QString &text);
    static void SetBlocked(QLineEdit *field, quint64 value);

    Ui::CaptureSettingsWidget *ui;
    CfgDB *m_root = nullptr;
    CfgDBCaptureUnit *m_unit = nullptr;
    CfgDBCaptureSettings *m_settings = nullptr;
    CfgDBUpstream *m_upstream = nullptr;
    quint64 m_memoryShare = 0;
    bool m_streamMode = false;
    int m_dataWidth = 0;
    quint32 m_fifoDepth = 0;
    QLabel *m_capturesNotice = nullptr;
    QLabel *m_streamNotice = nullptr;
    QLabel *m_triggerNotice = nullptr;
    bool m_captureEnabled = false;
    QString m_captureOffReason;
    QString m_startRefusal;
    bool m_downloadPending = false;
    bool m_stopAsked = false;
    QString m_failureReason;
    quint64 m_runsStarted = 0;
    QString m_autoExportFailure;
    // Runs while a trigger is awaited; m_awaitedCapture is the capture number it is awaited for.
    QElapsedTimer m_triggerAwaited;
    quint64 m_awaitedCapture = 0;
    // The status code of the last progress; -1 from the start of a run until its first.
    int m_statusCode = -1;
    bool m_dataLoading = false;
    // The status that ends the run, held while its data is still being stored; empty when none is.
    QString m_heldEnd;
    // The status height the panel last asked for.
    int m_statusHeight = 0;
    chDdCaptureSettings *m_scriptHandler;
};
