/*
 * Creates a WaveValue label for a row and answers the row's text and text width straight from its
 * WaveCfg, without needing a label; other kinds of rows give a null string and width 0.
 */
#include "viewer/views/labels/WaveValueView.h"

#include "viewer/config/document/WaveCfg.h"
#include "viewer/shell/actions/UserActionSource.h"
#include "viewer/views/labels/WaveValue.h"

WaveValueView::WaveValueView(QWidget *panel, WavesCfg *cfg, QWidget *timeScaleWidget, QLayout *markersLayout,
                             QWidget *capturesWidget)
    : WaveLabelView(panel, cfg, timeScaleWidget, markersLayout, capturesWidget, KindValueColumn)
{
}

WaveLabel *WaveValueView::CreateLabel(CfgObject *object)
{
    return new WaveValue(object);
}

QString WaveValueView::LabelText(CfgObject *object) const
{
    const auto *wave = qobject_cast<const WaveCfg *>(object);
    return wave != nullptr ? wave->GetValueCurrent() : QString();
}

int WaveValueView::LabelTextWidth(CfgObject *object) const
{
    const auto *wave = qobject_cast<const WaveCfg *>(object);
    if (wave == nullptr)
        return 0;
    // A text wider than the column is shown cut within it: the column has nothing to scroll to.
    return qMin(wave->GetValueCurrentStringWidth(), qMax(0, width() - Lead(object)));
}

int WaveValueView::ActionSource() const
{
    return UserActionSource::ValueColumn;
}
