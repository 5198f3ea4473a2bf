#pragma once

#include <QWidget>

// A marker's blank row in the name or value column.
class WaveMarkerLabel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 20;
    explicit WaveMarkerLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
