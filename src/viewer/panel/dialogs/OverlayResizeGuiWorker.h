#pragma once

#include <QObject>
#include <QRect>

#include <atomic>

#include "viewer/panel/PanelMetaTypes.h"

class QWidget;

// Lives on the GUI thread: sizes an overlay of the sample view for callers on any thread. The
// overlay stays at the view's top left and covers the area down to its bottom edge.
class OverlayResizeGuiWorker : public QObject
{
    Q_OBJECT
public:
    explicit OverlayResizeGuiWorker(QWidget *overlay);

public slots:
    void Resize(QRect rect, RequestDone *done);

private:
    QWidget *m_overlay;
};
