/*
 * Shows the sets of a private KeyMapStore in a combo box and the chosen set's entries in a tree. A
 * new choice, filter or key edit ends in FillList, which rebuilds the rows; clone, rename and
 * remove change the store and go through RefreshSets, which refills the combo box first. Combo
 * rows follow the store's order, so a combo index also serves as a store index.
 */
#include "viewer/shell/settings/ShortcutsWidget.h"

#include "ui_ShortcutsWidget.h"

#include "viewer/shell/shortcuts/KeyMapStore.h"
#include "viewer/shell/shortcuts/ShortcutEntry.h"
#include "viewer/shell/shortcuts/ShortcutSet.h"
#include "viewer/shell/TolvexPersistentSettings.h"
#include "viewer/shell/settings/ShortcutsList.h"
#include "viewer/shell/settings/ShortcutsListItem.h"

#include <QInputDialog>
#include <QResizeEvent>
#include <QSignalBlocker>

ShortcutsWidget::ShortcutsWidget(QWidget *parent) : QWidget(parent), ui(new Ui::ShortcutsWidget)
{
    ui->setupUi(this);
    list = ui->treeWidget;
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(QStringLiteral(
        "QTreeWidget::item:pressed,QTreeWidget::item:selected{background-color:rgba(205,239,205,"
        "255);color:rgba(0,0,0,255);}"));
    connect(list, &ShortcutsList::ListChanged, this, &ShortcutsWidget::ListChanged);
    store.reset(new KeyMapStore);
    RefreshSets();
}

ShortcutsWidget::~ShortcutsWidget()
{
    // The list shows entries of the store: let it go first.
    list->clear();
    // The store is a member and is destroyed before the tree, a child widget that lives until the
    // QWidget destructor.
    list->SetShortcutSet(nullptr);
}

ShortcutsList *ShortcutsWidget::List() const
{
    return list;
}

int ShortcutsWidget::Save(QString *error)
{
    return store->SaveAndSelect(ui->sets_comboBox->currentText(), error);
}

// Refills the combo box, then puts back the earlier choice by index. If the combo box was empty,
// previous is -1 and the set named in the settings stays chosen; so it does after the last of
// three sets was removed, as 2 is not below the new count of 2.
void ShortcutsWidget::RefreshSets()
{
    const int previous = ui->sets_comboBox->currentIndex();
    {
        // Without the blocker, clearing and the first added item would each run FillList on a
        // half-filled combo box.
        const QSignalBlocker blocker(ui->sets_comboBox);
        ui->sets_comboBox->clear();
        for (const ShortcutSet *set : store->Sets())
            ui->sets_comboBox->addItem(set->Name());
        SelectCurrentSet();
        FillList();
    }
    if (previous >= 0 && previous < ui->sets_comboBox->count())
        ui->sets_comboBox->setCurrentIndex(previous);
    // Called directly because setCurrentIndex emits nothing when the index stays the same.
    UpdateSetButtons(ui->sets_comboBox->currentIndex());
}

void ShortcutsWidget::SelectCurrentSet()
{
    const QString name = TolvexPersistentSettings::Instance()->ShortcutSetName();
    if (name.isEmpty())
        return;
    // Without a match the first set stays chosen, since a combo box selects the first item it
    // gets; KeyMapStore::CurrentSet falls back the same way.
    const int index = ui->sets_comboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->sets_comboBox->setCurrentIndex(index);
}

void ShortcutsWidget::UpdateSetButtons(int index)
{
    const ShortcutSet *set = store->SetByIndex(index);
    const bool userSet = set != nullptr && !set->IsBuiltIn();
    ui->rename_pushButton->setEnabled(userSet);
    ui->remove_pushButton->setEnabled(userSet);
}

void ShortcutsWidget::FillList()
{
    list->clear();
    const QString filter = ui->showFiltered_radioButton->isChecked()
                               ? ui->filter_lineEdit->text().toLower()
                               : QString();
    ShortcutSet *set = store->SetByName(ui->sets_comboBox->currentText());
    // Must come before the rows are built, as AddItem reads each entry's conflicts.
    if (set != nullptr)
        set->UpdateAllConflicts();
    list->SetShortcutSet(set);
    if (set == nullptr)
        return;
    const QList<ShortcutEntry *> entries = set->Entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (!filter.isEmpty() && !entries[i]->Description().toLower().contains(filter))
            continue;
        // Passes the position in the full list, not the row: if only entries 4 and 9 match the
        // filter, rows 0 and 1 carry 4 and 9 for EditCurrent.
        AddItem(entries[i], i);
    }
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

void ShortcutsWidget::AddItem(ShortcutEntry *entry, int entryIndex)
{
    auto *item = new QTreeWidgetItem(list);
    item->setText(0, entry->Description());
    item->setText(1, entry->KeysText());
    item->setData(0, ShortcutsList::EntryIndexRole, entryIndex);
    auto *marker = new ShortcutsListItem(list);
    marker->SetWarning(!entry->Conflicts().isEmpty());
    marker->SetWarningText(entry->Conflicts());
    list->setItemWidget(item, 1, marker);
}

void ShortcutsWidget::on_sets_comboBox_currentIndexChanged(int index)
{
    UpdateSetButtons(index);
    FillList();
}

void ShortcutsWidget::on_showAll_radioButton_toggled(bool checked)
{
    ui->filter_lineEdit->setEnabled(!checked);
    if (!checked)
        ui->filter_lineEdit->setFocus();
    FillList();
}

void ShortcutsWidget::on_filter_lineEdit_textChanged(const QString &)
{
    FillList();
}

void ShortcutsWidget::ListChanged()
{
    // New keys of one entry can change the conflicts of others, so rebuilding just the edited row
    // would not do.
    FillList();
}

void ShortcutsWidget::on_cloneSet_pushButton_clicked()
{
    const ShortcutSet *selected = store->SetByIndex(ui->sets_comboBox->currentIndex());
    if (selected == nullptr)
        return;
    const QString name = QInputDialog::getText(
        this, QStringLiteral("Clone Shortcut Set"), QStringLiteral("Shortcut set name:"),
        QLineEdit::Normal, QStringLiteral("%1 (Clone)").arg(selected->Name()));
    // Cancel gives an empty text too, so either way no set is added.
    if (name.isEmpty())
        return;
    auto *copy = new ShortcutSet(*selected);
    copy->SetName(name);
    // A clone of a built-in set must drop the flag, or EditCurrent, rename and remove would refuse
    // it.
    copy->SetBuiltIn(false);
    store->Append(copy);
    RefreshSets();
    // RefreshSets put back the earlier choice; the clone was appended, so it is the last row.
    ui->sets_comboBox->setCurrentIndex(ui->sets_comboBox->count() - 1);
}

void ShortcutsWidget::on_rename_pushButton_clicked()
{
    ShortcutSet *set = store->SetByIndex(ui->sets_comboBox->currentIndex());
    if (set == nullptr || set->IsBuiltIn())
        return;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("Rename Shortcut Set"),
                              QStringLiteral("New shortcut set name:"), QLineEdit::Normal,
                              set->Name());
    if (name.isEmpty())
        return;
    set->SetName(name);
    RefreshSets();
}

void ShortcutsWidget::on_remove_pushButton_clicked()
{
    const int index = ui->sets_comboBox->currentIndex();
    const ShortcutSet *set = store->SetByIndex(index);
    if (set == nullptr || set->IsBuiltIn())
        return;
    // The list may show the set being removed.
    list->clear();
    list->SetShortcutSet(nullptr);
    store->RemoveAt(index);
    // RemoveAt only takes the pointer out of the store, so the set is deleted here.
    delete set;
    RefreshSets();
}

void ShortcutsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The columns leave 5 pixels free: a width of 401 gives 200 and 196.
    const int width = list->width();
    list->setColumnWidth(0, width / 2);
    list->setColumnWidth(1, width - width / 2 - 5);
}
