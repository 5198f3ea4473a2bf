/*
 * Passes the parent on to QWidget with no window flags set.
 */
#include "viewer/views/drawing/QPaintingWidget.h"

QPaintingWidget::QPaintingWidget(QWidget *parent) : QWidget(parent, Qt::WindowFlags())
{
}
