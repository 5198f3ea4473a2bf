#pragma once

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <atomic>

#include "viewer/panel/PanelMetaTypes.h"

class SdfIntf;
class UserAction;
class WavePanel;
class WaveTimeScale;
class WavesCfg;

// Lives on the GUI thread and does the panel's GUI work for operations on worker threads:
// the time scale's buttons, the cursor, tooltips.
class WavePanelGuiWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int TooltipShowDelayMs = 1000;
    static constexpr int TooltipHideDelayMs = 3000;

    explicit WavePanelGuiWorker(WavePanel *panel);
    void SetSdfIntf(SdfIntf *sdfIntf) { m_sdfIntf = sdfIntf; }
    void SetWavesCfg(WavesCfg *cfg) { m_cfg = cfg; }

public slots:
    void UpdateWaveTimeScale(WaveTimeScale *timeScale, bool *flag, RequestDone *done);
    void setCursor(const QCursor &cursor);
    void ShowToolTip(QPoint position, const QString &text);
    void ShowTooltip();
    void HideToolTip();

signals:
    void UserActionEvent(UserAction *action);

private:
    WavePanel *m_panel;
    SdfIntf *m_sdfIntf = nullptr;
    WavesCfg *m_cfg = nullptr;
    QTimer m_showTimer;
    QTimer m_hideTimer;
    QPoint m_tooltipPosition;
    QString m_tooltipText;
};
