/*
 * Fixes a bar's height at its layout's minimum only when that is larger: with a minimum height of
 * 24, a needed 30 gives 30 and a needed 20 changes nothing.
 */
#include "ui/debugging/floating/TitleBarHeight.h"

#include <QLayout>
#include <QWidget>

void FitTitleBarHeight(QWidget *bar)
{
    if (bar->layout() == nullptr)
        return;
    const int needed = bar->layout()->totalMinimumSize().height();
    if (needed > bar->minimumHeight())
        bar->setFixedHeight(needed);
}
