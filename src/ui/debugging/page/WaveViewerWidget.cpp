/*
 * Binds an embedded viewer to the project record of one data group, in both directions: opening
 * reads the path from the record, and the viewer's database-changed signal writes the path back.
 * SetCaptureUnit decides which record both directions use. An open database stays open when the
 * record changes, so a switch of groups closes it first, then binds and opens.
 */
#include "ui/debugging/page/WaveViewerWidget.h"
#include "ui_WaveViewerWidget.h"

#include "project/CfgDBCaptureUnit.h"
#include "project/CfgDBWaveViewer.h"
#include "ui/debugging/floating/TitleBarHeight.h"
#include "viewer/shell/actions/UserActionQueue.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/shell/window/Tolvex.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

WaveViewerWidget::WaveViewerWidget(QWidget *parent) : FloatingWidget(parent), ui(new Ui::WaveViewerWidget)
{
    ui->setupUi(this);
    FitTitleBarHeight(ui->title_widget);
    SetDragLabel(ui->title_label);
    m_viewer = new Tolvex(this);
    m_viewer->SetMenuBarVisible(false);
    m_viewer->SetStatusBarVisible(false);
    ui->wave_verticalLayout->addWidget(m_viewer);
    connect(m_viewer, &Tolvex::DataBaseChanged, this, &WaveViewerWidget::DataBaseChanged);
    connect(m_viewer, &Tolvex::DefaultSettingsChanged, this, &WaveViewerWidget::DefaultSettingsChanged);
}

WaveViewerWidget::~WaveViewerWidget()
{
    // The viewer stops its threads first; nothing it still emits reaches a half-destroyed panel.
    disconnect(m_viewer, nullptr, this, nullptr);
    // Deletion also takes the viewer off its parent widget, so the base destructor does not delete
    // it again.
    delete m_viewer;
    delete ui;
}

QString WaveViewerWidget::Title()
{
    // The tab's constructor asks for the title before a unit is bound and gets the plain label
    // text.
    if (m_captureUnit != nullptr)
        return QStringLiteral("%1 - ").arg(m_captureUnit->Name()) + ui->title_label->text();
    return ui->title_label->text();
}

QSize WaveViewerWidget::sizeHint() const
{
    return QSize(width(), 500);
}

void WaveViewerWidget::SetCaptureUnit(CfgDBCaptureUnit *unit, CfgDBWaveViewer *record, int, int)
{
    m_captureUnit = unit;
    m_waveViewerRecord = record;
}

void WaveViewerWidget::OpenDataBase()
{
    // An open file makes this a no-op, even when the record now names another one.
    if (!m_viewer->FileName().isEmpty() || m_waveViewerRecord == nullptr)
        return;
    m_viewer->OpenFile(m_waveViewerRecord->SdfFile());
}

void WaveViewerWidget::CloseDataBase()
{
    // A load queued earlier (by a refresh) would otherwise open the file after the close, while
    // the capture engine writes it.
    UserActionQueue *queue = m_viewer->Queue();
    queue->RemovePending(UserActionType::LoadFile);
    // Events are served while waiting, so other slots can run before this returns; user input
    // stays queued. The wait has no time limit, and the short sleep keeps it from spinning.
    while (queue->IsHandling(UserActionType::LoadFile)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::usleep(100);
    }
    m_viewer->CloseDatabase(true, true);
}

void WaveViewerWidget::SetWaveViewerDisabled(bool disabled)
{
    m_viewer->SetWaveViewerDisabled(disabled);
}

chTolvex *WaveViewerWidget::ScriptHandler() const
{
    return m_viewer->ScriptHandler();
}

void WaveViewerWidget::RefreshDefaultSettingsChanged(void *source)
{
    m_viewer->RefreshDefaultSettingsChanged(source);
}

void WaveViewerWidget::BackupWavesFiles(QString folder, qint32 *result)
{
    m_viewer->BackupWavesFiles(folder, result);
}

void WaveViewerWidget::DeleteWaveFiles(qint32 *result)
{
    m_viewer->DeleteWaveFiles(result);
}

void WaveViewerWidget::DataBaseChanged(QString path)
{
    // The path goes to the record bound when the signal arrives; after an unbind there is none and
    // it is dropped.
    if (m_waveViewerRecord != nullptr)
        m_waveViewerRecord->SetSdfFile(path);
}
