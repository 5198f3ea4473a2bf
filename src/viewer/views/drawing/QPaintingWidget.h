#pragma once

#include <QWidget>

// Base of every self-drawing widget of the viewer. Kind tells which part of the viewer a widget is:
// 1 name column, 2 value column, 4 sample view, 8 time-scale widgets, 32 panel, 128 captures widgets.
class QPaintingWidget : public QWidget
{
    Q_OBJECT
public:
    enum : int {
        KindNameColumn = 1,
        KindValueColumn = 2,
        KindSampleView = 4,
        KindTimeScale = 8,
        KindPanel = 32,
        KindCaptures = 128,
    };

    explicit QPaintingWidget(QWidget *parent = nullptr);
    virtual int Kind() const = 0;
};
