#pragma once

#include <QList>
#include <QWidget>

class CfgDBCaptureUnits;
class MultipleCaptureWidgetItem;
class QTextEdit;

namespace Ui {
class MultipleCaptureWidget;
}

// The collapsible panel at the left of the design-debugging page that starts, stops and
// downloads several capture units together: one row per capture unit (check box, state text,
// busy indicator) and four buttons acting on the checked units. A unit's position in every list
// of the panel is its position in the project's capture-unit list.
class MultipleCaptureWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MultipleCaptureWidget(QWidget *parent = nullptr);
    ~MultipleCaptureWidget() override;

    void SetCaptureUnits(CfgDBCaptureUnits *units) { m_captureUnits = units; }
    // Rebuilds the rows (unchecked, "Idle", not running) and re-evaluates the buttons.
    void Refresh();
    void SetCaptureEnabled(bool enabled);
    // Why captures are off, shown above the buttons (an empty text shows nothing).
    void SetCaptureOffReason(const QString &reason);
    // The reason shown (empty while none is).
    QString CaptureOffReason() const;
    void SetRunning(int position, bool running);
    void SetState(int position, const QString &text);
    QSize sizeHint() const override;
    // The shown list is never so narrow that it scrolls sideways: names and states stay whole.
    QSize minimumSizeHint() const override;

    int Count() const { return m_items.size(); }
    MultipleCaptureWidgetItem *Item(int position) const { return m_items.value(position); }

signals:
    void StartCapture(bool immediate, QList<quint32> units);
    void StopCapture(QList<quint32> units);
    void DownloadData(QList<quint32> units);
    void Log(QString text, quint32 level, bool showBox);
    void Log(QString text, quint32 level);
    void WidthChanged();

public slots:
    void TriggerRun_Clicked();
    void ImmediateRun_Clicked();
    void StopRun_Clicked();
    void DownloadData_Clicked();
    void on_hide_pushButton_clicked();
    void on_show_pushButton_clicked();
    void on_selectDeselectAll_checkBox_clicked(bool checked);
    void Enabled(bool checked);

private:
    void RemoveItems();
    void UpdateButtons();
    // The positions of the checked units whose running state is the one asked.
    QList<quint32> Positions(bool running) const;
    bool AllUnitsHaveProbes();
    void StartRun(bool immediate);
    void ResizeToHints();

    Ui::MultipleCaptureWidget *ui;
    CfgDBCaptureUnits *m_captureUnits = nullptr;
    int m_rememberedWidth = 100;
    bool m_captureEnabled = false;
    QList<MultipleCaptureWidgetItem *> m_items;
    QTextEdit *m_captureOffNote = nullptr;
};
