#pragma once

#include "viewer/views/drawing/QPaintingWidget.h"

class UserAction;
class WaveTimeScaleButtons;
class WaveTimeScaleLabel;
class WaveTimeScaleRuler;

// The 20-pixel time-scale strip across the three columns: the names button under the names, a
// blank strip under the values, and the ruler of sample numbers under the samples.
class WaveTimeScale : public QPaintingWidget
{
    Q_OBJECT
public:
    explicit WaveTimeScale(QWidget *parent = nullptr);
    int Kind() const override { return KindTimeScale; }

    WaveTimeScaleButtons *GetButtons() const { return m_buttons; }
    WaveTimeScaleLabel *GetLabel() const { return m_label; }
    WaveTimeScaleRuler *GetRuler() const { return m_ruler; }
    void SetVisibleSamples(quint64 first, quint64 last);
    void EnableNamesButton(bool enable);

signals:
    void UserActionEvent(UserAction *action);

private:
    WaveTimeScaleButtons *m_buttons;
    WaveTimeScaleLabel *m_label;
    WaveTimeScaleRuler *m_ruler;
};
