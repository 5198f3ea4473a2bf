#pragma once

#include <QTreeWidget>

class QKeyEvent;
class QMouseEvent;
class ShortcutSet;

// The list of a shortcut set's actions: description and keys per row. Every double click and
// every key press edits the keys of the current row's action (or explains that the built-in set
// cannot be changed).
class ShortcutsList : public QTreeWidget
{
    Q_OBJECT

public:
    // Item data of column 0: the row's position in the set's entry list.
    static constexpr int EntryIndexRole = Qt::UserRole + 1;

    explicit ShortcutsList(QWidget *parent = nullptr);

    void SetShortcutSet(ShortcutSet *set) { shortcutSet = set; }
    ShortcutSet *Set() const { return shortcutSet; }

    void EditCurrent();
    void ShowDefaultSetMessage();

signals:
    // The keys of an action were changed.
    void ListChanged();

public slots:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ShortcutSet *shortcutSet = nullptr;
};
