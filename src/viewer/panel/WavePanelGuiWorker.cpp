/*
 * Delays tooltips with two single-shot timers: a new request replaces a pending one and restarts
 * the show delay, and a shown tip is taken down by the hide timer. Cursor changes go straight to
 * the panel.
 */
#include "viewer/panel/WavePanelGuiWorker.h"

#include <QToolTip>

#include "viewer/panel/WavePanel.h"
#include "viewer/views/timescale/WaveTimeScale.h"

WavePanelGuiWorker::WavePanelGuiWorker(WavePanel *panel) : m_panel(panel)
{
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(TooltipShowDelayMs);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(TooltipHideDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, &WavePanelGuiWorker::ShowTooltip);
    connect(&m_hideTimer, &QTimer::timeout, this, &WavePanelGuiWorker::HideToolTip);
}

void WavePanelGuiWorker::UpdateWaveTimeScale(WaveTimeScale *timeScale, bool *flag, RequestDone *done)
{
    done->Taken();
    if (timeScale != nullptr)
        timeScale->EnableNamesButton(*flag);
    // Set comes last, and also for a null time scale: the sender waits for it, and flag and done
    // are on the sender's stack.
    done->Set();
}

void WavePanelGuiWorker::setCursor(const QCursor &cursor)
{
    m_panel->setCursor(cursor);
}

void WavePanelGuiWorker::ShowToolTip(QPoint position, const QString &text)
{
    m_hideTimer.stop();
    m_tooltipPosition = position;
    m_tooltipText = text;
    QToolTip::hideText();
    m_showTimer.start();
}

void WavePanelGuiWorker::ShowTooltip()
{
    QToolTip::showText(m_tooltipPosition, m_tooltipText);
    m_hideTimer.start();
}

void WavePanelGuiWorker::HideToolTip()
{
    QToolTip::hideText();
}
