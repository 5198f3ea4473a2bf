#pragma once

#include <QObject>

#include <atomic>

class WaveTimeScaleButtons;

Q_DECLARE_METATYPE(std::atomic<bool> *)

// Lives on the GUI thread: shows or hides the names button for callers on any thread.
class WaveTimeScaleButtonsGuiWorker : public QObject
{
    Q_OBJECT
public:
    explicit WaveTimeScaleButtonsGuiWorker(WaveTimeScaleButtons *buttons);

public slots:
    void EnaleButtons(bool enable, std::atomic<bool> *done);

private:
    WaveTimeScaleButtons *m_buttons;
};
