/*
 * Shows the names button and turns a press on it into a ToggleShortNames action. Showing and
 * hiding go by signal to a worker object living in this widget's thread, so other threads need not
 * touch the label themselves.
 */
#include "viewer/views/timescale/WaveTimeScaleButtons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>

#include "viewer/shell/actions/UserAction.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/shell/actions/UserActionType.h"
#include "viewer/views/ViewerViewsResources.h"
#include "viewer/views/timescale/WaveTimeScaleButtonsGuiWorker.h"

WaveTimeScaleButtons::WaveTimeScaleButtons(QWidget *parent) : WaveTimeScaleLabel(parent)
{
    ViewerViewsResources::Load();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_namesButton = new QLabel(this);
    m_namesButton->setObjectName(QStringLiteral("Warning Label"));
    m_namesButton->setPixmap(QPixmap(QStringLiteral(":/images/icons/Squeeze.png")).scaled(16, 16));
    m_namesButton->setToolTip(QStringLiteral("Toggle between long and short signal names"));
    m_namesButton->hide();
    layout->addWidget(m_namesButton);
    layout->addStretch();
    m_guiWorker = new WaveTimeScaleButtonsGuiWorker(this);
    m_guiWorker->moveToThread(thread());
    connect(this, &WaveTimeScaleButtons::EnaleButtons, m_guiWorker, &WaveTimeScaleButtonsGuiWorker::EnaleButtons);
}

WaveTimeScaleButtons::~WaveTimeScaleButtons()
{
    delete m_guiWorker;
}

void WaveTimeScaleButtons::EnableNamesButton(bool enable)
{
    // Set by an atomic store (not an initialiser) so that the thread sanitizer pairs it with the GUI
    // thread's store across Qt's event queue, which it cannot see.
    std::atomic<bool> done;
    done.store(false);
    emit EnaleButtons(enable, &done);
    // The slot writes to done on this stack frame, so returning earlier would leave it a dead
    // pointer. From another thread the signal is queued, and the wait lasts until the GUI thread
    // handles events; it must not be blocked on the caller. On the GUI thread the slot runs
    // directly, before the loop.
    while (!done.load())
        QThread::usleep(1);
}

void WaveTimeScaleButtons::mousePressEvent(QMouseEvent *event)
{
    QWidget *child = childAt(event->pos());
    if (child == m_namesButton) {
        auto *action = new UserAction(UserActionSource::NameColumn, UserActionType::ToggleShortNames,
                                      UserActionThread::WorkerLong);
        // Replaces the WorkerLong type given above, so receivers see a Gui action.
        action->SetThreadType(UserActionThread::Gui);
        emit UserActionEvent(action);
        return;
    }
    // A press on empty space gives a null child, which the cast lets through to the base class;
    // other labels swallow the press.
    if (qobject_cast<QLabel *>(child) != nullptr)
        return;
    WaveTimeScaleLabel::mousePressEvent(event);
}
