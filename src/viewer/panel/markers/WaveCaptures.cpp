/*
 * Keeps the parts of the captures strip on one visible range, whose address the ruler and the
 * trigger overlay receive at construction. SetVisibleRange updates that range in place and then
 * renders the ruler from it. SetAreaRect passes the rectangle to the trigger overlay first, then
 * has this widget resized by a worker in the application's thread.
 */
#include "viewer/panel/markers/WaveCaptures.h"

#include <QCoreApplication>

#include "viewer/config/document/WavesCfg.h"
#include "viewer/panel/dialogs/GuiRequestWait.h"
#include "viewer/panel/dialogs/OverlayResizeGuiWorker.h"
#include "viewer/panel/markers/WaveCaptureTriggerMarker.h"
#include "viewer/views/timescale/WaveCapturesLabel.h"
#include "viewer/views/timescale/WaveCapturesRuler.h"

WaveCaptures::WaveCaptures(QWidget *parent)
    : QPaintingWidget(parent), m_nameLabel(new WaveCapturesLabel(this)), m_valueLabel(new WaveCapturesLabel(this)),
      m_ruler(new WaveCapturesRuler(&m_range, this)), m_trigger(new WaveCaptureTriggerMarker(&m_range, this)),
      m_guiWorker(new OverlayResizeGuiWorker(this))
{
    m_guiWorker->moveToThread(QCoreApplication::instance()->thread());
    connect(this, &WaveCaptures::Resize, m_guiWorker, &OverlayResizeGuiWorker::Resize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    setPalette(palette);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The ruler and the labels may sit in the columns under other parents: they go with the strip.
WaveCaptures::~WaveCaptures()
{
    delete m_guiWorker;
    delete m_ruler;
    delete m_nameLabel;
    delete m_valueLabel;
}

void WaveCaptures::SetWavesCfg(WavesCfg *cfg)
{
    m_cfg = cfg;
    m_trigger->SetWavesCfg(cfg);
}

void WaveCaptures::SetVisibleRange(quint64 first, quint64 last)
{
    // Without a configuration the range keeps its previous capture size and trigger position.
    if (m_cfg != nullptr)
        m_range.SetCaptures(m_cfg->GetSamplesPerCapture(), m_cfg->GetTriggerPosition());
    m_range.SetVisibleSamples(first, last);
    m_ruler->Render();
}

void WaveCaptures::SetAreaRect(const QRect &rect)
{
    m_area = rect;
    m_trigger->SetAreaRect(rect);
    // The worker writes to this local through its address, so the method has to wait before
    // returning.
    RequestDone done;
    emit Resize(rect, &done);
    GuiRequestWait::Sleeping(done);
}
