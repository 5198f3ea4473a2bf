#pragma once

#include <QWidget>

#include <memory>

class KeyMapStore;
class QResizeEvent;
class ShortcutEntry;
class ShortcutsList;

namespace Ui {
class ShortcutsWidget;
}

// The shortcut editor page: lists the actions of a shortcut set with their keys, picks the set in
// use, clones, renames and removes sets, edits one action's keys and marks actions that share a
// key. It works on a store of its own and writes nothing until Save.
class ShortcutsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutsWidget(QWidget *parent = nullptr);
    ~ShortcutsWidget() override;

    // Writes the user's sets to the key map file and, when that succeeded, makes the chosen set
    // the current one. Returns 0, or the key map store's error with its text in error.
    int Save(QString *error = nullptr);

    KeyMapStore *Store() const { return store.get(); }
    ShortcutsList *List() const;

public slots:
    void on_cloneSet_pushButton_clicked();
    void on_rename_pushButton_clicked();
    void on_remove_pushButton_clicked();
    void on_showAll_radioButton_toggled(bool checked);
    void on_filter_lineEdit_textChanged(const QString &text);
    void on_sets_comboBox_currentIndexChanged(int index);
    void ListChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void RefreshSets();
    void SelectCurrentSet();
    void FillList();
    void AddItem(ShortcutEntry *entry, int entryIndex);
    void UpdateSetButtons(int index);

    std::unique_ptr<Ui::ShortcutsWidget> ui;
    ShortcutsList *list = nullptr;
    std::unique_ptr<KeyMapStore> store;
};
