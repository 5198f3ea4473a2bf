#pragma once

#include <atomic>

#include "viewer/views/timescale/WaveTimeScaleLabel.h"

class QLabel;
class UserAction;
class WaveTimeScaleButtonsGuiWorker;

// The time-scale strip under the name column, with the button that switches between long and
// short signal names.
class WaveTimeScaleButtons : public WaveTimeScaleLabel
{
    Q_OBJECT
public:
    explicit WaveTimeScaleButtons(QWidget *parent = nullptr);
    ~WaveTimeScaleButtons() override;

    // From any thread; returns once the button is shown or hidden.
    void EnableNamesButton(bool enable);
    QLabel *NamesButton() const { return m_namesButton; }

signals:
    void UserActionEvent(UserAction *action);
    void EnaleButtons(bool enable, std::atomic<bool> *done);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_namesButton;
    WaveTimeScaleButtonsGuiWorker *m_guiWorker;
};
