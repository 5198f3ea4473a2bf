#pragma once

#include <QLabel>

// The title label of a panel that can float: it reports its mouse events as signals (and does
// nothing else with them), so that the panel's host can drag the panel out or dock it again.
class DraggableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DraggableLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

signals:
    void mousePressEventSignal(QMouseEvent *event);
    void mouseReleaseEventSignal(QMouseEvent *event);
    void mouseMoveEventSignal(QMouseEvent *event);
    void mouseDoubleClickEventSignal(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
