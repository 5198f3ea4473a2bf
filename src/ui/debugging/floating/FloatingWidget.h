#pragma once

#include <QPointer>
#include <QWidget>

class QMouseEvent;

// The base of every panel that can be taken out of its page into a window of its own: it relays
// the mouse events of the panel's title label to its host (FloatingWidgetHost) and names the panel.
class FloatingWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FloatingWidget(QWidget *parent = nullptr);

    // The label whose mouse events move the panel (a DraggableLabel); null for none. The previous
    // label's events no longer reach the panel.
    void SetDragLabel(QObject *label);
    // The panel's title: the floating window's title and its host's name.
    virtual QString Title() = 0;

signals:
    void mousePressEventSignal(QMouseEvent *event);
    void mouseReleaseEventSignal(QMouseEvent *event);
    void mouseMoveEventSignal(QMouseEvent *event);
    void mouseDoubleClickEventSignal(QMouseEvent *event);

private:
    QPointer<QObject> m_dragLabel;
};
