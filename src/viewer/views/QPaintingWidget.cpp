/*
 * Hands the parent to QWidget and sets no window flags.
 */
#include "viewer/views/QPaintingWidget.h"

QPaintingWidget::QPaintingWidget(QWidget *parent) : QWidget(parent, Qt::WindowFlags())
{
}
