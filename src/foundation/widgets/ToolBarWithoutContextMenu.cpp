#include "foundation/widgets/ToolBarWithoutContextMenu.h"

#include <QContextMenuEvent>

ToolBarWithoutContextMenu::ToolBarWithoutContextMenu(QWidget *parent) : QToolBar(parent) {}

void ToolBarWithoutContextMenu::contextMenuEvent(QContextMenuEvent *event)
{
    // Taken here so that it does not travel on to the main window's own tool-bar menu.
    event->accept();
}
