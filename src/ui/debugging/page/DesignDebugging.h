#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class CaptureProgress;
class CfgDB;
class CfgDBCaptureUnits;
class DesignDebuggingSingleCaptureUnit;
class MultipleCaptureWidget;
class chDesignDebugging;

namespace Ui {
class DesignDebugging;
}

// The capture-control page: the multiple-capture panel beside one tab per capture unit. It is the
// only link between these panels and the capture engine: it turns the run, stop and download
// requests into the engine's requests, each with a list of capture-unit positions (the position
// in the project's capture-unit list, which is also the tab's), and routes the engine's replies
// to the tab of the unit concerned. Tabs follow the units by number when the page refreshes.
class DesignDebugging : public QWidget
{
    Q_OBJECT

public:
    explicit DesignDebugging(QWidget *parent = nullptr);
    ~DesignDebugging() override;

    // Binds the page to a project and removes every tab; the next Refresh builds them.
    void SetConfiguration(CfgDB *project);
    void Refresh();

    // The operations of the page's script context.
    void Select();
    int SelectCaptureUnit(const QString &name);
    QString CurrentCaptureUnitName() const;
    DesignDebuggingSingleCaptureUnit *CurrentCaptureUnitTab() const;
    // The page's script context, made and deleted with the page.
    chDesignDebugging *ScriptHandler() const { return m_scriptHandler; }

    // The bytes of probe memory each of n units may use.
    static quint64 MemoryShare(quint64 memorySizeMiB, int units);

    int TabCount() const;
    DesignDebuggingSingleCaptureUnit *Tab(int position) const;
    // The capture unit's name the tab shows.
    QString TabName(int position) const;
    // One text for each automatic export that was asked for and not written since the page was
    // made, oldest first, with the unit's name and the reason.
    QStringList ExportFailures() const { return m_exportFailures; }
    // One text for each capture run that failed since the page was made, oldest first, told as the
    // run ended (RunFailed).
    QStringList RunFailures() const { return m_runFailures; }
    // Why the last run of a tab did not complete what was asked of it ("The capture of "<name>"
    // ended with the status "<status>": <reason>"), or an empty text when it completed or was
    // stopped on request (the Stop button, the script's stop) with nothing lost after the stop.
    static QString RunFailure(const QString &name, const DesignDebuggingSingleCaptureUnit &tab);
    MultipleCaptureWidget *MultipleCapture() const;
    // What the page says while captures are off (the engine's reason when it gave one); empty while
    // they are on.
    QString CaptureOffText() const;

signals:
    void UpdateCfgReq();
    void StartCapture(bool immediate, QList<quint32> units);
    void StopCapture(QList<quint32> units);
    void DownloadData(QList<quint32> units);
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);
    void RequestSelect();
    // An automatic export was not written: the text ExportFailures holds for it, told as it happens.
    void AutoExportNotWritten(const QString &text);
    // A capture run failed: the text RunFailures holds for it, told as the run ends.
    void RunFailed(const QString &text);

public slots:
    // Why captures are off, for the next EnableDebugging(false) (the engine tells it first).
    void SetCaptureOffReason(const QString &reason);
    void EnableDebugging(bool enable);
    void CloseSdfDataBase(quint32 unit, bool *done);
    void SdfEncodingDone(quint32 unit, bool ok);
    // The engine could not write a unit's automatic export (it tells before the end of that
    // download).
    void AutoExportFailed(quint32 unit, QString reason);
    void Progress(int unit, CaptureProgress *progress);
    void StartCapture(bool immediate);
    void StopCapture();
    void DownloadData();
    void Running(bool running);
    void State(QString text);
    void MultiStartCapture(bool immediate, QList<quint32> units);
    void MultiStopCapture(QList<quint32> units);
    void MultiDownloadData(QList<quint32> units);
    void MultiCaptureWidthChanged();
    void DeleteWaveFilesReq(int unit, int dataGroup, qint32 *result);

private:
    void ClearCaptureUnitTabs();
    void UpdateCaptureUnitTabs();
    QList<int> CaptureUnitNumbers() const;
    void RemoveCaptureUnitTabs(const QList<int> &numbers);
    void RenameCaptureUnitTabs();
    void AddCaptureUnitTabs(const QList<int> &numbers);
    void DeleteTab(int position);
    void ShowCaptureOffReason();
    quint64 ShareOfUnits() const;
    // The position of the tab that sent the signal being handled; -1 when it is no tab.
    int SenderPosition() const;

    Ui::DesignDebugging *ui;
    CfgDB *m_project = nullptr;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    QList<int> m_shownNumbers;
    // Tabs taken out and not yet deleted; the page deletes what is left when it goes.
    QList<QPointer<DesignDebuggingSingleCaptureUnit>> m_removedTabs;
    bool m_captureEnabled = false;
    QString m_captureOffReason;
    QStringList m_exportFailures;
    QStringList m_runFailures;
    // For each tab, the run whose failure was told (its RunsStarted count then).
    QHash<const DesignDebuggingSingleCaptureUnit *, quint64> m_runFailureTold;
    // The multiple-capture panel's stop shows its tabs idle before their runs end.
    bool m_stoppingTabs = false;
    chDesignDebugging *m_scriptHandler;
};
