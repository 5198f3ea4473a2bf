#pragma once

#include <QToolBar>

// The main window's tool bar: right-clicking it shows no menu (no way to hide it by accident).
class ToolBarWithoutContextMenu : public QToolBar
{
    Q_OBJECT

public:
    explicit ToolBarWithoutContextMenu(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
