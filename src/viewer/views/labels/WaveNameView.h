#pragma once

#include "viewer/views/labels/WaveLabelView.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

// The name column: a wave's name (with an expander for a bus), a group with its icon, a separator.
// A press on an expander expands or collapses its row; drags over the column go to the panel.
class WaveNameView : public WaveLabelView
{
    Q_OBJECT
public:
    WaveNameView(QWidget *panel, WavesCfg *cfg, QWidget *timeScaleWidget, QLayout *markersLayout,
                 QWidget *capturesWidget);

    int Kind() const override { return KindNameColumn; }
    WaveLabel *CreateLabel(CfgObject *object) override;
    QString LabelText(CfgObject *object) const override;
    int LabelTextWidth(CfgObject *object) const override;
    int ActionSource() const override;

    // The displayed row under a point of the drawing widget, or null.
    CfgObject *ObjectAt(const QPoint &point) const;
    // A press left of a bus's or group's text toggles its expansion; true when it did.
    bool ExpanderClick(const QPoint &point, int &id, bool &expanded);

signals:
    void DragMove(QDragMoveEvent *event);
    void DragDrop(QDropEvent *event);

public slots:
    void DragEnterSlot(QDragEnterEvent *event);

private:
    bool ExpanderHit(const QPoint &point, int &id);
    void ToggleExpanded(int id, bool &expanded);
};
